// Pasted text held for its job: in a folder of its own that only the user may enter, in the first
// safe place of $XDG_RUNTIME_DIR, $TMPDIR and /tmp, gone with the object or with a signal that
// ends the program; a place where the folder cannot be made is told of.
#include "platform/files/temporary_names.h"
#include "shell/pasted_file.h"
#include "support/qtest_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Sets an environment variable for the life of the object, or unsets it for a null value.
class ScopedVariable {
public:
  ScopedVariable(const char* name, const QByteArray& value)
      : Name(name), Saved(qgetenv(name)), WasSet(qEnvironmentVariableIsSet(name)) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
  ~ScopedVariable() {
    if (WasSet)
      qputenv(Name, Saved);
    else
      qunsetenv(Name);
  }

private:
  const char* Name;
  QByteArray Saved;
  bool WasSet;
};

mode_t ModeOf(const QString& path) {
  struct stat info;
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

class PastedFileTest : public QObject {
  Q_OBJECT

private slots:
  void TextIsHeldPrivatelyAndGoesWithTheObject() {
    QTemporaryDir runtime;
    ScopedVariable place("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QString path;
    {
      const PastedFile file("S2VzdHJhdm8=");
      path = QString::fromStdString(file.Path());
      QVERIFY2(file.Failure().empty(), file.Failure().c_str());
      QCOMPARE(QFileInfo(path).fileName(), QString("pasted.b64"));
      QCOMPARE(QFileInfo(QFileInfo(path).path()).path(), runtime.path());
      QCOMPARE(ModeOf(QFileInfo(path).path()), mode_t(0700));
      QCOMPARE(ModeOf(path), mode_t(0600));
      QFile text(path);
      QVERIFY(text.open(QIODevice::ReadOnly));
      QCOMPARE(text.readAll(), QByteArray("S2VzdHJhdm8="));
    }
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(runtime.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
  }

  // What the handler of a signal that ends the program does: the text and its folder go, and the
  // object, if it still gets to its end, finds nothing left to remove.
  void SignalRemovesTheTextAndItsFolder() {
    QTemporaryDir runtime;
    ScopedVariable place("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const PastedFile file("S2VzdHJhdm8=");
    QVERIFY(QFile::exists(QString::fromStdString(file.Path())));
    RemoveTemporaryFiles();
    QCOMPARE(QDir(runtime.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
  }

  // Others could rename the folder away in a place they may write that has no sticky bit.
  void PlaceThatOthersMayWriteIsPassedOver() {
    QTemporaryDir open;
    QTemporaryDir safe;
    QVERIFY(QFile::setPermissions(open.path(), QFileDevice::Permissions(0x7777)));
    QCOMPARE(ModeOf(open.path()), mode_t(0777));
    ScopedVariable runtime("XDG_RUNTIME_DIR", QFile::encodeName(open.path()));
    ScopedVariable tmp("TMPDIR", QFile::encodeName(safe.path()));
    const PastedFile file("QUJD");
    QVERIFY(QString::fromStdString(file.Path()).startsWith(safe.path() + "/"));
  }

  void FolderThatCannotBeMadeIsToldOf() {
    ScopedVariable runtime("XDG_RUNTIME_DIR", "/proc");
    const PastedFile file("QUJD");
    QVERIFY(file.Path().empty());
    QVERIFY2(QString::fromStdString(file.Failure())
                 .startsWith("Cannot make a temporary folder in "
                             "/proc: "),
             file.Failure().c_str());
  }
};

KESTRAVO_QTEST(PastedFileTest)
#include "pasted_file_test.moc"
