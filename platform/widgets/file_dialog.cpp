#include "platform/widgets/file_dialog.h"

#include "platform/widgets/translation.h"
#include "platform/widgets/window.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSortFilterProxyModel>

namespace {

QString FromPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string ToPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// Lists the directories and the files whose names match one of the patterns. Qt would take its
// patterns out of the text the dialog shows, so the pattern is applied here instead, and the
// dialog's own filter lets every name through. A pattern that ends in ".*" also matches the
// name without it, so that "*.*" lists every file and "README.*" lists README too, as such
// filter texts mean it.
class PatternFilter : public QSortFilterProxyModel {
public:
  PatternFilter(const std::vector<std::string>& patterns, QObject* parent)
      : QSortFilterProxyModel(parent) {
    for (const std::string& path : patterns) {
      if (path.empty()) continue;
      const QString one = FromPath(path);
      Patterns << one;
      if (one.endsWith(QStringLiteral(".*"))) Patterns << one.chopped(2);
    }
  }

protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (!files || Patterns.isEmpty()) return true;
    // QDir::match ignores case, as Qt's own name filters do.
    QModelIndex index = files->index(row, 0, parent);
    return files->isDir(index) || QDir::match(Patterns, files->fileName(index));
  }

private:
  QStringList Patterns;
};

// Qt's dialog with the checks made on OK: a directory is entered; in an open dialog, a name of
// no existing file is tried with the default extension; in a dialog whose file must exist, a
// name for which that finds no file is refused with a message and the dialog stays open; in a
// save dialog, the path takes the default extension when its file name has no ".", and a path
// of an existing file is taken only when the user agrees to replace it; otherwise the path is
// taken and the dialog closes.
class FileDialog : public QFileDialog {
public:
  FileDialog(QWidget* parent, const TOpenSaveDialog::TData& data, bool open)
      : QFileDialog(parent), Open(open),
        MustExist(data.Flags & TOpenSaveDialog::TData::FileMustExist),
        DefaultExtension(FromPath(data.DefaultExtension)) {}

  QString Chosen;

  void accept() override {
    const QString path = EnteredPath();
    if (path.isEmpty()) return;
    QFileInfo info(path);
    if (info.isDir()) {
      setDirectory(info.absoluteFilePath());
      if (QLineEdit* field = NameField()) field->clear();
      return;
    }
    // A name that exists is the file the user means, whatever its extension or lack of one.
    QString chosen = path;
    if (!Open)
      chosen = WithExtension(path, DefaultExtension);
    else if (!info.exists())
      chosen = ExistingWithDefaultExtension(path);
    if (MustExist && !QFileInfo::exists(chosen)) {
      QMessageBox box(QMessageBox::Warning, TranslatedText("TOpenSaveDialog", "Open"),
                      TranslatedText("TOpenSaveDialog",
                                     "%1\nCannot find this file.\n\nPlease verify that the "
                                     "correct filename and path are given.")
                          .arg(QDir::toNativeSeparators(path)),
                      QMessageBox::Ok, this);
      // The name is the user's, and may hold anything: shown as typed, never as markup.
      box.setTextFormat(Qt::PlainText);
      box.exec();
      return;
    }
    if (!Open && QFileInfo::exists(chosen) && !AgreesToReplace(chosen)) return;
    Chosen = chosen;
    // Qt's own accept would check the name once more by its own rules.
    QDialog::accept();
  }

protected:
  void showEvent(QShowEvent* event) override {
    QFileDialog::showEvent(event);
    // A name the dialog starts with is selected, so that typing replaces it.
    if (QLineEdit* field = NameField()) field->selectAll();
  }

private:
  // The path with "." and the extension when its file name has none; a "." in a directory's
  // name does not count.
  static QString WithExtension(const QString& path, const QString& extension) {
    if (extension.isEmpty() || QFileInfo(path).fileName().contains(u'.')) return path;
    return path + u'.' + extension;
  }

  // The path with the default extension as it is given, else in lower case, else in upper
  // case, whichever names an existing file first: names differ by case here, and files of one
  // kind come with their extension written either way. When none exists, the path with the
  // extension as given.
  QString ExistingWithDefaultExtension(const QString& path) const {
    for (const QString& extension :
         {DefaultExtension, DefaultExtension.toLower(), DefaultExtension.toUpper()}) {
      const QString candidate = WithExtension(path, extension);
      if (QFileInfo::exists(candidate)) return candidate;
    }
    return WithExtension(path, DefaultExtension);
  }

  // Asks whether the existing file at the path may be replaced; No, the default, keeps the
  // dialog open for another name.
  bool AgreesToReplace(const QString& path) {
    QMessageBox box(
        QMessageBox::Question, windowTitle(),
        TranslatedText("TOpenSaveDialog", "%1 already exists.\nDo you want to replace it?")
            .arg(QDir::toNativeSeparators(path)),
        QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
  }

private:
  QLineEdit* NameField() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

  // The name in the name field, taken in the dialog's directory unless it is absolute; when the
  // field is empty, what the dialog has selected. The field is what the user typed or picked,
  // while Qt's selection may still hold an entry that the typing has left behind.
  QString EnteredPath() const {
    QLineEdit* field = NameField();
    QString text = field ? field->text() : QString();
    if (text.isEmpty()) return selectedFiles().value(0);
    if (text == u'~' || text.startsWith(QStringLiteral("~/")))
      text = QDir::homePath() + text.mid(1);
    return QDir::cleanPath(directory().absoluteFilePath(text));
  }

  bool Open;
  bool MustExist;
  QString DefaultExtension;
};

} // namespace

TOpenSaveDialog::TData::TData(std::uint32_t flags, std::string description,
                              std::vector<std::string> patterns, std::string initialDir,
                              std::string defaultExtension)
    : Flags(flags), Description(std::move(description)), Patterns(std::move(patterns)),
      InitialDir(std::move(initialDir)), DefaultExtension(std::move(defaultExtension)) {}

TOpenSaveDialog::TOpenSaveDialog(TWindow* owner, TData& data, TKind kind)
    : Owner(owner), Data(data), Kind(kind) {}

TOpenSaveDialog::~TOpenSaveDialog() = default;

int TOpenSaveDialog::Execute() {
  const QString startName = FromPath(Data.FileName);
  Data.FileName.clear();
  QWidget* parent = Owner ? Owner->GetWidget() : nullptr;
  FileDialog dialog(parent, Data, Kind == TKind::Open);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(Kind == TKind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // Any name reaches accept(), which makes the checks; Qt would refuse names of missing files
  // in an open dialog silently, and ask about replacing a file by the name as typed, before
  // the default extension is added.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // The shown type is the description alone: Qt hides the last parenthesised part, here the
  // "*" that lets every name reach the pattern filter.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  // One entry, even when the description holds ";;", which would part a filter text in two.
  dialog.setNameFilters({FromPath(Data.Description) + QStringLiteral(" (*)")});
  dialog.setProxyModel(new PatternFilter(Data.Patterns, &dialog));
  if (!Data.InitialDir.empty()) dialog.setDirectory(FromPath(Data.InitialDir));
  if (!startName.isEmpty()) dialog.selectFile(startName);
  dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
  Data.FileName = ToPath(dialog.Chosen);
  return IDOK;
}

TFileOpenDialog::TFileOpenDialog(TWindow* owner, TData& data)
    : TOpenSaveDialog(owner, data, TKind::Open) {}

TFileSaveDialog::TFileSaveDialog(TWindow* owner, TData& data)
    : TOpenSaveDialog(owner, data, TKind::Save) {}

TFolderDialog::TFolderDialog(TWindow* owner, std::string& folder) : Owner(owner), Folder(folder) {}

int TFolderDialog::Execute() {
  QWidget* parent = Owner ? Owner->GetWidget() : nullptr;
  QFileDialog dialog(parent, TranslatedText("TFolderDialog", "Choose Folder"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (!Folder.empty()) dialog.setDirectory(FromPath(Folder));
  dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
  Folder = ToPath(QDir::cleanPath(dialog.selectedFiles().front()));
  return IDOK;
}
