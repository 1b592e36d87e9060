// A mail given to the main window: the folder chooser asks where its parts go, starting beside
// the mail; each Base64 part is written there by a job of its own; a file of a part's name that
// exists is replaced only when the user says so in the question that names it.
#include "shell/b64frame.h"
#include "support/accessible_tree.h"
#include "support/qtest_registry.h"
#include "tests/shell/frame_place.h"
#include "tests/support/file_dialog_view.h"
#include "tests/support/modal_script.h"

#include "resources/ids.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>

#include <memory>

using namespace kestravo::test;

namespace {

// Two parts, "report" and "photo", named in the two places a mail may name them.
constexpr char kMail[] =
    "From: ann@example.org\r\nSubject: two\r\nMIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
    "--b\r\nContent-Type: text/plain\r\n\r\nBoth attached.\r\n"
    "--b\r\nContent-Type: application/pdf; name=\"report.pdf\"\r\n"
    "Content-Transfer-Encoding: base64\r\n\r\ncmVwb3J0\r\n"
    "--b\r\nContent-Type: image/png\r\nContent-Disposition: attachment; filename=\"photo.png\"\r\n"
    "Content-Transfer-Encoding: base64\r\n\r\ncGhvdG8=\r\n--b--\r\n";

bool IsFolderChooser(QWidget* widget) {
  auto* dialog = qobject_cast<QFileDialog*>(widget);
  return dialog && dialog->fileMode() == QFileDialog::Directory;
}

} // namespace

class MailCommandTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FramePlace> Place;
  B64Frame* Frame = nullptr;

  QString In(const char* name) const { return Place->In(name); }
  bool NoJob() const { return Frame->Jobs().Count() == 0; }

private slots:
  void init() {
    Place = std::make_unique<FramePlace>();
    Frame = &Place->Frame;
    MakeFile(In("mail.eml"), kMail);
    QDir(Place->Path()).mkdir("parts");
    Place->Show();
  }

  void cleanup() { Place.reset(); }

  void TheFolderChooserStartsBesideTheMail() {
    QString started;
    ModalScript script;
    script.Then("folder chooser", IsFolderChooser, [&](QWidget* dialog) {
      started = DialogDirectory(dialog);
      TypeNameAndEnter(dialog, In("parts"));
    });
    Frame->OpenFiles({Path(In("mail.eml"))});
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(NoJob(), 10000);
    QCOMPARE(started, QDir(Place->Path()).absolutePath());
    QCOMPARE(ReadBytes(In("parts/report.pdf")), QByteArray("report"));
    QCOMPARE(ReadBytes(In("parts/photo.png")), QByteArray("photo"));
    QCOMPARE(QDir(In("parts")).entryList(QDir::Files | QDir::Hidden).size(), 2);
  }

  // The text of a mail pasted goes the same way, named as pasted.eml; nothing of it is left in
  // the private folder that held it.
  void APastedMailGoesIntoAFolderToo() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QDir(Place->Path()).mkdir("runtime");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(In("runtime")));
    QGuiApplication::clipboard()->setText(QString::fromLatin1(kMail));
    ModalScript script;
    script.Then("folder chooser", IsFolderChooser,
                [&](QWidget* dialog) { TypeNameAndEnter(dialog, In("parts")); });
    QVERIFY(Frame->Dispatch(WM_COMMAND, kCmPaste, 0));
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(NoJob(), 10000);
    // The window says what it wrote, and screen readers hear it.
    const QString note =
        "AlertMessage|Wrote 2 parts of pasted.eml into " + In("parts") + ": report.pdf, photo.png|";
    QTRY_VERIFY_WITH_TIMEOUT(
        WithRole(AccessibleTree(Frame->GetWidget()), "AlertMessage").contains(note), 5000);
    qputenv("XDG_RUNTIME_DIR", runtime);
    QCOMPARE(ReadBytes(In("parts/report.pdf")), QByteArray("report"));
    QCOMPARE(ReadBytes(In("parts/photo.png")), QByteArray("photo"));
    QCOMPARE(QDir(In("runtime")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
  }

  // Cancel keeps the existing file and the other part is still written; Replace replaces it.
  void AnExistingFileIsReplacedOnlyWhenTheUserSaysSo() {
    MakeFile(In("parts/photo.png"), "mine");
    for (const Qt::Key answer : {Qt::Key_Escape, Qt::Key_Return}) {
      QString question;
      ModalScript script;
      script.Then("folder chooser", IsFolderChooser,
                  [&](QWidget* dialog) { TypeNameAndEnter(dialog, In("parts")); });
      if (answer == Qt::Key_Return)
        script.Then("question about report.pdf", IsMessageBox,
                    [&](QWidget* box) { PressKey(box, answer); });
      script.Then("question about photo.png", IsMessageBox, [&](QWidget* box) {
        question = qobject_cast<QMessageBox*>(box)->text();
        PressKey(box, answer);
      });
      Frame->OpenFiles({Path(In("mail.eml"))});
      QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 15000);
      QTRY_VERIFY_WITH_TIMEOUT(NoJob(), 10000);
      QCOMPARE(question,
               In("parts/photo.png") +
                   " exists already.\nReplace it with the part of mail.eml of that name?");
      QCOMPARE(ReadBytes(In("parts/report.pdf")), QByteArray("report"));
      QCOMPARE(ReadBytes(In("parts/photo.png")),
               QByteArray(answer == Qt::Key_Escape ? "mine" : "photo"));
    }
  }
};

KESTRAVO_QTEST(MailCommandTest)
#include "mail_command_test.moc"
