// File, Decode and File, Encode as the user meets them: the open and save dialogs with the
// filters and starting directories from the stored settings or their fallback, the save pattern
// from the input's base name, Cancel in either dialog, and whole conversions that write the
// right output files.
#include "jobs/percent_dialog.h"
#include "resources/ids.h"
#include "settings/settings_profile.h"
#include "shell/b64frame.h"
#include "support/qtest_registry.h"
#include "tests/support/file_dialog_view.h"
#include "tests/support/modal_script.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <unistd.h>

using namespace kestravo::test;

namespace {

// The files both settings directories hold, in the order the tests list them.
const QStringList kFiles{"PHOTO",     "PHOTO.B64", "PHOTO.JPG", "PIC.2",
                         "PIC.2.JPG", "PIC.JPG",   "README",    "README.TXT"};

// What one file dialog showed.
struct Seen {
  QStringList Types;
  QString Directory;
  QStringList Listed;
};

Seen Look(QWidget* dialog, int entries) {
  return {FileTypes(dialog), DialogDirectory(dialog),
          entries ? ListedNames(dialog, entries) : QStringList()};
}

} // namespace

class CommandsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> Root;
  static constexpr uid_t kNobody = 65534;
  QString Base64Dir;
  QString BinaryDir;
  QByteArray SavedConfigHome;
  QByteArray SavedHome;
  std::unique_ptr<B64Frame> Frame;

  // Stores the settings record as the Configuration dialog would.
  void StoreSettings(const char* extension) {
    B64Settings record;
    SetField(record.Extension, extension);
    SetField(record.Base64Dir, Path(Base64Dir));
    SetField(record.BinaryDir, Path(BinaryDir));
    QCOMPARE(SettingsProfile("KESTRAVO.INI").WriteSettings(record), 0);
  }

  void Command(std::uint32_t id) { QVERIFY(Frame->Dispatch(WM_COMMAND, id, 0)); }

  bool NoJob() const {
    return Frame->CodecFile() == nullptr && Frame->PercentDlg() == nullptr &&
           Frame->Jobs().Count() == 0;
  }

  // Answers the open and the save dialog of one command with the names given.
  void AnswerDialogs(ModalScript& script, const QString& input, const QString& output) {
    script
        .Then("open dialog", IsOpenDialog,
              [input](QWidget* dialog) { TypeNameAndEnter(dialog, input); })
        .Then("save dialog", IsSaveDialog,
              [output](QWidget* dialog) { TypeNameAndEnter(dialog, output); });
  }

private slots:
  void init() {
    Root = std::make_unique<QTemporaryDir>();
    QVERIFY(Root->isValid());
    QDir root(Root->path());
    QVERIFY(root.mkdir("config") && root.mkdir("base64") && root.mkdir("binary") &&
            root.mkdir("home"));
    Base64Dir = Root->filePath("base64");
    BinaryDir = Root->filePath("binary");
    for (const QString& name : kFiles) {
      MakeFile(Base64Dir + "/" + name);
      MakeFile(BinaryDir + "/" + name);
    }
    SavedConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Root->filePath("config")));
    SavedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(Root->filePath("home")));
    Frame = std::make_unique<B64Frame>(nullptr, "Kestravo Decoder");
    Frame->Create();
    Frame->Show();
  }

  void cleanup() {
    Frame.reset();
    qputenv("XDG_CONFIG_HOME", SavedConfigHome);
    qputenv("HOME", SavedHome);
    Root.reset();
  }

  void OpenDialogFollowsTheSettings_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<std::optional<QString>>("extension"); // nothing: no settings stored
    QTest::addColumn<QString>("type");
    // "base64", "binary" or "home": with no directory stored, an open dialog starts in the
    // folder of the file chosen last in one, and before that (as here) in the home folder.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("listed");
    using Stored = std::optional<QString>;
    QTest::newRow("Decode, stored") << kCmDecode << Stored("*.b64") << "Base 64 Files (*.b64)"
                                    << "base64" << QStringList{"PHOTO.B64"};
    QTest::newRow("Decode, none stored") << kCmDecode << Stored() << "Base 64 Files (*.*)"
                                         << "home" << QStringList();
    QTest::newRow("Decode, empty extension") << kCmDecode << Stored("") << "Base 64 Files ()"
                                             << "base64" << kFiles;
    QTest::newRow("Encode, stored") << kCmEncode << Stored("*.b64") << "Binary Output Files (*.*)"
                                    << "binary" << kFiles;
    QTest::newRow("Encode, none stored") << kCmEncode << Stored() << "Binary Output Files (*.*)"
                                         << "home" << QStringList();
  }

  // Cancel in the open dialog: no save dialog follows and no job starts.
  void OpenDialogFollowsTheSettings() {
    QFETCH(int, command);
    QFETCH(std::optional<QString>, extension);
    QFETCH(QString, type);
    QFETCH(QString, start);
    QFETCH(QStringList, listed);
    if (extension) StoreSettings(qPrintable(*extension));
    const QString expectedStart = start == "base64"   ? Base64Dir
                                  : start == "binary" ? BinaryDir
                                                      : Root->filePath("home");
    Seen open;
    ModalScript script;
    script.Then("open dialog", IsOpenDialog, [&](QWidget* dialog) {
      open = Look(dialog, listed.isEmpty() ? 0 : int(kFiles.size()));
      PressKey(dialog, Qt::Key_Escape);
    });
    Command(command);
    QVERIFY(script.Done());
    QCOMPARE(open.Types, QStringList{type});
    QCOMPARE(open.Directory, expectedStart);
    QCOMPARE(open.Listed, listed);
    QVERIFY(NoJob());
  }

  void SaveDialogListsTheInputsBaseName_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("listed");
    for (int command : {kCmDecode, kCmEncode}) {
      const char* name = command == kCmDecode ? "Decode" : "Encode";
      QTest::addRow("%s PHOTO.B64", name)
          << command << "PHOTO.B64" << QStringList{"PHOTO", "PHOTO.B64", "PHOTO.JPG"};
      QTest::addRow("%s README", name)
          << command << "README" << QStringList{"README", "README.TXT"};
      QTest::addRow("%s PIC.2.JPG", name)
          << command << "PIC.2.JPG" << QStringList{"PIC.2", "PIC.2.JPG"};
    }
  }

  // Cancel in the save dialog: no job starts and nothing is written.
  void SaveDialogListsTheInputsBaseName() {
    QFETCH(int, command);
    QFETCH(QString, input);
    QFETCH(QStringList, listed);
    StoreSettings("*.b64");
    const QString inputDir = command == kCmDecode ? Base64Dir : BinaryDir;
    const QString outputDir = command == kCmDecode ? BinaryDir : Base64Dir;
    Seen save;
    ModalScript script;
    script
        .Then("open dialog", IsOpenDialog,
              [&](QWidget* dialog) { TypeNameAndEnter(dialog, inputDir + "/" + input); })
        .Then("save dialog", IsSaveDialog, [&](QWidget* dialog) {
          save = Look(dialog, int(kFiles.size()));
          QTest::keyClicks(dialog->findChild<QLineEdit*>("fileNameEdit"), "OUT");
          PressKey(dialog, Qt::Key_Escape);
        });
    Command(command);
    QVERIFY(script.Done());
    QCOMPARE(save.Types, QStringList{command == kCmDecode ? "Binary Output Files (*.*)"
                                                          : "Base 64 Files (*.*)"});
    QCOMPARE(save.Directory, outputDir);
    QCOMPARE(save.Listed, listed);
    QVERIFY(NoJob());
    QCOMPARE(QDir(outputDir).entryList(QDir::Files).size(), kFiles.size());
  }

  // With no directory stored the output goes beside its input: the save dialog starts in the
  // input's folder, and so does the next open dialog. A stored directory that has gone since
  // counts as none.
  void WithoutStoredDirectoriesDialogsStartBesideTheInput_data() {
    QTest::addColumn<bool>("goneDirectories");
    QTest::newRow("none stored") << false;
    QTest::newRow("stored ones gone") << true;
  }

  void WithoutStoredDirectoriesDialogsStartBesideTheInput() {
    QFETCH(bool, goneDirectories);
    if (goneDirectories) {
      B64Settings record;
      SetField(record.Extension, "*.b64");
      SetField(record.Base64Dir, Path(Root->filePath("gone-base64")));
      SetField(record.BinaryDir, Path(Root->filePath("gone-binary")));
      QCOMPARE(SettingsProfile("KESTRAVO.INI").WriteSettings(record), 0);
    }
    QString firstOpen;
    QString save;
    QString secondOpen;
    ModalScript script;
    script
        .Then("open dialog", IsOpenDialog,
              [&](QWidget* dialog) {
                firstOpen = DialogDirectory(dialog);
                TypeNameAndEnter(dialog, Base64Dir + "/PHOTO.B64");
              })
        .Then("save dialog", IsSaveDialog, [&](QWidget* dialog) {
          save = DialogDirectory(dialog);
          PressKey(dialog, Qt::Key_Escape);
        });
    Command(kCmDecode);
    QVERIFY(script.Done());
    QCOMPARE(firstOpen, Root->filePath("home"));
    QCOMPARE(save, Base64Dir);
    ModalScript again;
    again.Then("open dialog", IsOpenDialog, [&](QWidget* dialog) {
      secondOpen = DialogDirectory(dialog);
      PressKey(dialog, Qt::Key_Escape);
    });
    Command(kCmEncode);
    QVERIFY(again.Done());
    QCOMPARE(secondOpen, Base64Dir);
    QVERIFY(NoJob());
  }

  void ConversionsWriteTheChosenOutput_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("typedOutput");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QByteArray>("expected");
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
      bytes += char(i * 7 + i / 256);
    // Decoded, these bytes are of no known kind, so a name typed without a "." stays as it is.
    QTest::newRow("Decode") << kCmDecode << MimeBase64(bytes) << "OUT"
                            << "OUT" << bytes;
    QTest::newRow("Encode") << kCmEncode << bytes << "OUT.B64"
                            << "OUT.B64" << MimeBase64(bytes);
  }

  void ConversionsWriteTheChosenOutput() {
    QFETCH(int, command);
    QFETCH(QByteArray, input);
    QFETCH(QString, typedOutput);
    QFETCH(QString, output);
    QFETCH(QByteArray, expected);
    StoreSettings("*.b64");
    const QString inputDir = command == kCmDecode ? Base64Dir : BinaryDir;
    const QString outputDir = command == kCmDecode ? BinaryDir : Base64Dir;
    MakeFile(inputDir + "/IN.DAT", input);
    ModalScript script;
    AnswerDialogs(script, "IN.DAT", typedOutput);
    Command(command);
    QVERIFY(script.Done());
    // The command has returned with the job started, its progress dialog titled with the input.
    QCOMPARE(Frame->Jobs().Count(), std::size_t{1});
    QVERIFY(Frame->CodecFile() != nullptr && Frame->PercentDlg() != nullptr);
    QVERIFY(Frame->PercentDlg()->GetWidget() != nullptr);
    QCOMPARE(Frame->PercentDlg()->GetWidget()->windowTitle(), inputDir + "/IN.DAT");
    QTRY_VERIFY_WITH_TIMEOUT(NoJob(), 10000);
    QCOMPARE(ReadBytes(outputDir + "/" + output), expected);
  }

  // The save dialog starts with the input's base name and the suffix of what the job writes,
  // and gives that suffix to a name typed without one.
  void SaveDialogOffersANameThatFitsTheOutput_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("typedGives");
    const QByteArray jpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01", 16);
    QTest::newRow("Decode, a JPEG") << kCmDecode << MimeBase64(jpeg) << "photo.jpg"
                                    << "OUT.jpg";
    QTest::newRow("Decode, no known kind") << kCmDecode << MimeBase64("\x01\x02\x03\x04") << "photo"
                                           << "OUT";
    QTest::newRow("Encode") << kCmEncode << jpeg << "photo.b64"
                            << "OUT.b64";
  }

  void SaveDialogOffersANameThatFitsTheOutput() {
    QFETCH(int, command);
    QFETCH(QByteArray, content);
    QFETCH(QString, offered);
    QFETCH(QString, typedGives);
    StoreSettings("*.b64");
    const QString input = Root->filePath(command == kCmDecode ? "photo.b64" : "photo.jpg");
    const QString outputDir = command == kCmDecode ? BinaryDir : Base64Dir;
    MakeFile(input, content);
    QString shown;
    ModalScript script;
    script
        .Then("open dialog", IsOpenDialog,
              [&](QWidget* dialog) { TypeNameAndEnter(dialog, input); })
        .Then("save dialog", IsSaveDialog, [&](QWidget* dialog) {
          shown = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
          TypeNameAndEnter(dialog, "OUT");
        });
    Command(command);
    QVERIFY(script.Done());
    QTRY_VERIFY_WITH_TIMEOUT(NoJob(), 10000);
    QCOMPARE(shown, offered);
    QVERIFY2(QFile::exists(outputDir + "/" + typedGives),
             qPrintable(QDir(outputDir).entryList(QDir::Files).join(' ')));
  }

  void ASecondCommandWhileAJobRuns() {
    QByteArray bytes(3 << 20, 'k');
    MakeFile(Root->filePath("big.bin"), bytes);
    MakeFile(Root->filePath("small.b64"), "S2VzdHJhdm8=\r\n");
    ModalScript first;
    AnswerDialogs(first, Root->filePath("big.bin"), Root->filePath("big.b64"));
    Command(kCmEncode);
    QVERIFY(first.Done());
    ModalScript second;
    AnswerDialogs(second, Root->filePath("small.b64"), Root->filePath("small.bin"));
    Command(kCmDecode);
    QVERIFY(second.Done());
    QTRY_VERIFY_WITH_TIMEOUT(NoJob(), 20000);
    QCOMPARE(ReadBytes(Root->filePath("big.b64")), MimeBase64(bytes));
    QCOMPARE(ReadBytes(Root->filePath("small.bin")), QByteArray("Kestravo"));
  }

  // A decode that skipped bytes that are not Base64 ends with a warning that names the input,
  // how many bytes and where the first one stood, and says that the output, what the rest gave,
  // was still written. Clean text ends without a box.
  void ADecodeThatSkippedBytesSaysSo_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("warning"); // after the input's path; empty: no box
    QTest::newRow("two stray bytes") << QByteArray("S2Vz.dHJh!dm8=\r\n")
                                     << ": 2 bytes are not Base64 and were skipped, the first at "
                                        "byte 4";
    QTest::newRow("one stray byte") << QByteArray("S2VzdHJh\x01"
                                                  "dm8=\r\n")
                                    << ": 1 byte is not Base64 and was skipped, at byte 8";
    QTest::newRow("clean") << QByteArray("S2VzdHJhdm8=\r\n") << "";
  }

  void ADecodeThatSkippedBytesSaysSo() {
    QFETCH(QByteArray, text);
    QFETCH(QString, warning);
    const QString input = Root->filePath("in.b64");
    const QString output = Root->filePath("out.bin");
    MakeFile(input, text);
    QString caption, shown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ModalScript script;
    AnswerDialogs(script, input, output);
    if (!warning.isEmpty()) {
      script.Then("message box", IsMessageBox, [&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        caption = box->windowTitle();
        shown = box->text();
        icon = box->icon();
        PressKey(box, Qt::Key_Return);
      });
    }
    Command(kCmDecode);
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 10000);
    QTRY_VERIFY(NoJob());
    // Time for a box that should not come to show.
    QTest::qWait(100);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(ReadBytes(output), QByteArray("Kestravo"));
    if (!warning.isEmpty()) {
      QCOMPARE(caption, QString("Kestravo Decoder"));
      QCOMPARE(shown, input + warning + ".\nThe output " + output +
                          " was still written from the rest.");
      QCOMPARE(icon, QMessageBox::Warning);
    }
  }

  // An input that cannot be opened is refused before the save dialog, in the words its job would
  // use; no job starts. The file is another user's, private to them: as root the test takes the
  // part of a user that may not read it for as long as the command runs.
  void AnInputThatCannotBeOpenedIsRefusedBeforeTheSaveDialog_data() {
    QTest::addColumn<int>("command");
    QTest::newRow("Decode") << kCmDecode;
    QTest::newRow("Encode") << kCmEncode;
  }

  void AnInputThatCannotBeOpenedIsRefusedBeforeTheSaveDialog() {
    QFETCH(int, command);
    QVERIFY(QFile::setPermissions(Root->path(), QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ExeOwner | QFile::ReadOther |
                                                    QFile::ExeOther));
    const QString input = Root->filePath("private.b64");
    MakeFile(input, "S2VzdHJhdm8=\r\n");
    QVERIFY(QFile::setPermissions(input, QFile::ReadOwner | QFile::WriteOwner));
    QString text;
    ModalScript script;
    script
        .Then("open dialog", IsOpenDialog,
              [input](QWidget* dialog) { TypeNameAndEnter(dialog, input); })
        .Then("the refusal", IsMessageBox, [&](QWidget* box) {
          text = qobject_cast<QMessageBox*>(box)->text();
          PressKey(box, Qt::Key_Return);
        });
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) QCOMPARE(::seteuid(kNobody), 0);
    Command(command);
    if (asRoot) QCOMPARE(::seteuid(0), 0);
    QVERIFY(script.Done());
    QCOMPARE(text, "Cannot open " + input + ": Permission denied");
    QVERIFY(NoJob());
    QCOMPARE(QDir(Root->path()).entryList({"private*"}), QStringList{"private.b64"});
  }

  // The chosen output goes to the job as it is; the job that cannot write it says so.
  void AJobThatFailsSaysWhy() {
    MakeFile(Root->filePath("in.b64"), "S2VzdHJhdm8=\r\n");
    const QString output = Root->filePath("missing/out.bin");
    QString caption, text;
    ModalScript script;
    AnswerDialogs(script, Root->filePath("in.b64"), output);
    script.Then("message box", IsMessageBox, [&](QWidget* box) {
      caption = box->windowTitle();
      text = qobject_cast<QMessageBox*>(box)->text();
      PressKey(box, Qt::Key_Return);
    });
    Command(kCmDecode);
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 10000);
    QTRY_VERIFY(NoJob());
    QCOMPARE(caption, QString("Kestravo Decoder"));
    QVERIFY2(text.startsWith("Cannot ") && text.contains(" " + output + ": "), qPrintable(text));
    QVERIFY(!QFile::exists(Root->filePath("missing")));
  }
};

KESTRAVO_QTEST(CommandsTest)
#include "commands_test.moc"
