// What a file dialog shows, read from Qt's own dialog the way a user reads the screen: its file
// types, the directory it is in, the names it lists. And small helpers for the files the tests
// put there.
#pragma once

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QTest>

#include <string>

namespace kestravo::test {

inline void MakeFile(const QString& path, const QByteArray& bytes = "data") {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
  file.write(bytes);
}

// MIME Base64 of the bytes: lines of 76 characters, each ended by CR LF.
inline QByteArray MimeBase64(const QByteArray& bytes) {
  const QByteArray text = bytes.toBase64();
  QByteArray lines;
  for (qsizetype at = 0; at < text.size(); at += 76)
    lines += text.mid(at, 76) + "\r\n";
  return lines;
}

inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot read)");
}

// A path as the program's 8-bit texts hold it.
inline std::string Path(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

inline QStringList FileTypes(QWidget* dialog) {
  auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo");
  QStringList types;
  for (int i = 0; combo && i < combo->count(); ++i)
    types << combo->itemText(i);
  return types;
}

inline QString DialogDirectory(QWidget* dialog) {
  return qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
}

// The names the dialog lists in its directory, sorted, once its file system model has read all
// of the directory's `entries`.
inline QStringList ListedNames(QWidget* widget, int entries) {
  auto* dialog = qobject_cast<QFileDialog*>(widget);
  auto* proxy =
      qobject_cast<QSortFilterProxyModel*>(dialog->findChild<QListView*>("listView")->model());
  auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
  QModelIndex sourceRoot = files->index(DialogDirectory(dialog));
  if (!QTest::qWaitFor([&] { return files->rowCount(sourceRoot) == entries; }, 5000))
    return {"the directory was not read"};
  QModelIndex root = proxy->mapFromSource(sourceRoot);
  QStringList names;
  for (int row = 0; row < proxy->rowCount(root); ++row)
    names << proxy->index(row, 0, root).data().toString();
  names.sort();
  return names;
}

// Where Qt's file dialog starts now when it is given no directory: in the directory a file
// dialog of the process visited last, else in the working directory.
inline QString DefaultStart() {
  QFileDialog probe;
  probe.setOption(QFileDialog::DontUseNativeDialog);
  return probe.directory().absolutePath();
}

} // namespace kestravo::test
