// The open and save dialogs as the user meets them: the one file type and the files it lists,
// the starting directory, the titles and the owner, the refusal of a missing file, the question
// before the save dialog replaces a file, the default-extension rule, the name to start from,
// Cancel, and paths longer than any buffer.
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/frame_window.h"
#include "support/qtest_registry.h"
#include "tests/support/file_dialog_view.h"
#include "tests/support/modal_script.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace kestravo::test;

// Every test here queues its steps in a ModalScript first and then calls Execute, because Execute
// does not return until the dialog is closed. The steps act on the open dialog and copy what they
// see into locals captured by reference, and the checks come after Execute. TData serves both
// ways: it carries flags, patterns, directory and extension in, and the chosen path comes back in
// FileName of the same object. So data must outlive the dialog, and a step must end by closing the
// dialog or leading to a later step that does.
class FileDialogTest : public QObject {
  Q_OBJECT

private slots:
  // The description and the patterns are separate columns because only the patterns may decide
  // what is listed. The directory sub.d is expected in each row, since directories stay listed
  // whatever the pattern.
  void ShowsTheDescriptionAndListsByThePattern_data() {
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("patterns");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("listed");
    // PHOTO.B64 is expected under *.b64, so patterns match without regard to case.
    QTest::newRow("stored extension")
        << "Base 64 Files (*.b64)" << QStringList{"*.b64"} << "Base 64 Files (*.b64)"
        << QStringList{"OTHER.b64", "PHOTO.B64", "sub.d"};
    // The pattern PHOTO.* also lists PHOTO, which has no dot at all, while the *.* in the
    // description is mere text: OTHER.b64 and README stay out.
    QTest::newRow("base name under a description with its own pattern")
        << "Binary Output Files (*.*)" << QStringList{"PHOTO.*"} << "Binary Output Files (*.*)"
        << QStringList{"PHOTO", "PHOTO.B64", "PHOTO.JPG", "sub.d"};
    // The pattern *.* means every file here, so README and PHOTO are listed although neither name
    // has a dot.
    QTest::newRow("every file") << "Base 64 Files (*.*)" << QStringList{"*.*"}
                                << "Base 64 Files (*.*)"
                                << QStringList{"OTHER.b64", "PHOTO",  "PHOTO.B64",
                                               "PHOTO.JPG", "README", "sub.d"};
    // An empty pattern list filters nothing out, and the empty parentheses in the description are
    // shown as they stand.
    QTest::newRow("no pattern") << "Base 64 Files ()" << QStringList{} << "Base 64 Files ()"
                                << QStringList{"OTHER.b64", "PHOTO",  "PHOTO.B64",
                                               "PHOTO.JPG", "README", "sub.d"};
    // A file is listed when it matches one of the patterns: PHOTO.JPG comes from the first, the
    // two b64 files from the second.
    QTest::newRow("two patterns") << "Pictures" << QStringList{"*.jpg", "*.b64"} << "Pictures"
                                  << QStringList{"OTHER.b64", "PHOTO.B64", "PHOTO.JPG", "sub.d"};
    // Qt separates file types with ;; and reads patterns out of parentheses, so this text given to
    // it as a plain filter would become something else. It must still show as one type.
    QTest::newRow("description that Qt would part")
        << "Odd (a;;b)" << QStringList{"README"} << "Odd (a;;b)" << QStringList{"README", "sub.d"};
  }

  void ShowsTheDescriptionAndListsByThePattern() {
    QFETCH(QString, description);
    QFETCH(QStringList, patterns);
    QFETCH(QString, shown);
    QFETCH(QStringList, listed);
    QTemporaryDir dir;
    for (const char* name : {"PHOTO.B64", "PHOTO.JPG", "OTHER.b64", "README", "PHOTO"})
      MakeFile(dir.filePath(name));
    QVERIFY(QDir(dir.path()).mkdir("sub.d"));

    QStringList types;
    QStringList names;
    ModalScript script;
    script.Then("open dialog", IsOpenDialog, [&](QWidget* dialog) {
      // Both lists are read before Escape, while the dialog and its widgets still exist.
      types = FileTypes(dialog);
      names = ListedNames(dialog, 6);
      PressKey(dialog, Qt::Key_Escape);
    });
    std::vector<std::string> patternPaths;
    for (const QString& pattern : patterns)
      patternPaths.push_back(Path(pattern));
    TOpenSaveDialog::TData data(0, Path(description), patternPaths, Path(dir.path()), "B64");
    // Escape gives the result 2, as opposed to the 1 that the tests with a chosen file expect.
    QCOMPARE(TFileOpenDialog(nullptr, data).Execute(), 2);
    QVERIFY(script.Done());
    // Comparing with a list of one entry also proves that no second file type is offered.
    QCOMPARE(types, QStringList{shown});
    QCOMPARE(names, listed);
  }

  void StartsInTheInitialDirectory_data() {
    QTest::addColumn<bool>("given");
    QTest::newRow("given") << true;
    QTest::newRow("empty: where Qt starts") << false;
  }

  void StartsInTheInitialDirectory() {
    QFETCH(bool, given);
    QTemporaryDir dir;
    QString byDefault = DefaultStart();
    // If Qt happened to start in the temporary directory, the "given" row would pass even with the
    // directory ignored, so the two must differ.
    QVERIFY(byDefault != dir.path());
    QString started;
    ModalScript script;
    script.Then("save dialog", IsSaveDialog, [&](QWidget* dialog) {
      started = DialogDirectory(dialog);
      PressKey(dialog, Qt::Key_Escape);
    });
    TOpenSaveDialog::TData data(0, "All", {"*"}, given ? Path(dir.path()) : "", "JPG");
    // The result is left unchecked: the dialog is only opened to read where it starts, then
    // cancelled.
    TFileSaveDialog(nullptr, data).Execute();
    QVERIFY(script.Done());
    QCOMPARE(started, given ? dir.path() : byDefault);
  }

  void IsQtsOwnDialogModalToItsOwner() {
    TFrameWindow frame(nullptr, "Owner");
    frame.Create();
    frame.Show();
    // Both dialogs run over the same owner, one after the other, each with a script and captured
    // values of its own.
    for (bool open : {true, false}) {
      QString title;
      // These three start with values the checks below reject, so a value that was never captured
      // cannot pass for a right one.
      QWidget* parent = nullptr;
      Qt::WindowModality modality = Qt::NonModal;
      bool native = true;
      ModalScript script;
      script.Then("file dialog", open ? IsOpenDialog : IsSaveDialog, [&](QWidget* dialog) {
        title = dialog->windowTitle();
        parent = dialog->parentWidget();
        modality = dialog->windowModality();
        // With DontUseNativeDialog set, the dialog is made of Qt widgets. The other tests rely on
        // that when they look up the child named fileNameEdit and send it keys.
        native = !qobject_cast<QFileDialog*>(dialog)->testOption(QFileDialog::DontUseNativeDialog);
        PressKey(dialog, Qt::Key_Escape);
      });
      TOpenSaveDialog::TData data(0, "All", {"*"}, "", "B64");
      if (open)
        TFileOpenDialog(&frame, data).Execute();
      else
        TFileSaveDialog(&frame, data).Execute();
      QVERIFY(script.Done());
      QCOMPARE(title, QString(open ? "Open" : "Save As"));
      QCOMPARE(parent, frame.GetWidget());
      // Qt::WindowModal blocks input to the owner and the windows above it, not to the whole
      // application.
      QCOMPARE(modality, Qt::WindowModal);
      QVERIFY(!native);
    }
  }

  void RefusesANameOfNoExistingFile_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("no such file") << "missing.b64";
    // Tried with the default extension too: neither MISSING nor MISSING.B64 exists.
    QTest::newRow("not even with the default extension") << "MISSING";
    // Shown as typed, as every message is: markup in a name is not obeyed.
    QTest::newRow("markup in the name") << "<font size=7 color=red>HUGE";
  }

  // The script has three steps because the refusal must not end Execute: the bad name brings up
  // the message, Return closes it, and the dialog takes a second, valid name. Only that second
  // name makes Execute return 1.
  void RefusesANameOfNoExistingFile() {
    QFETCH(QString, typed);
    QTemporaryDir dir;
    MakeFile(dir.filePath("PHOTO.B64"));
    // This file exists so that the dialog has something to accept after the refusal.
    MakeFile(dir.filePath("IN.B64"));
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    bool stayedOpen = false;
    ModalScript script;
    script
        .Then("open dialog", IsOpenDialog,
              [&](QWidget* dialog) { TypeNameAndEnter(dialog, typed); })
        .Then("message box", IsMessageBox,
              [&](QWidget* widget) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                caption = box->windowTitle();
                text = box->text();
                icon = box->icon();
                buttons = box->standardButtons();
                format = box->textFormat();
                // Ok is the only button, so Return closes the box with it.
                PressKey(box, Qt::Key_Return);
              })
        .Then("the same open dialog", IsOpenDialog, [&](QWidget* dialog) {
          // Visibility is recorded before the second name is typed, because accepting that name
          // closes the dialog.
          stayedOpen = dialog->isVisible();
          TypeNameAndEnter(dialog, "IN.B64");
        });
    TOpenSaveDialog::TData data(TOpenSaveDialog::TData::FileMustExist, "Base 64 Files", {"*"},
                                Path(dir.path()), "B64");
    QCOMPARE(TFileOpenDialog(nullptr, data).Execute(), 1);
    QVERIFY(script.Done());
    QCOMPARE(caption, QString("Open"));
    // The message names the file as typed, without the default extension: for MISSING the path
    // ends in /MISSING, although MISSING.B64 was tried too.
    QCOMPARE(text, dir.filePath(typed) +
                       "\nCannot find this file.\n\nPlease verify that the correct filename and "
                       "path are given.");
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Under Qt::AutoText a message box may take text with tags for rich text, and the typed <font
    // ...> would then format the message instead of showing in it.
    QCOMPARE(format, Qt::PlainText);
    QVERIFY(stayedOpen);
    QCOMPARE(data.FileName, Path(dir.filePath("IN.B64")));
  }

  // Typed names are relative to the folder plain, where the dialog starts, while chosen paths are
  // relative to the temporary directory above it. Save rows expect a name built by rule alone;
  // open rows expect a file that exists.
  void AppliesTheDefaultExtensionToFileNamesWithoutADot_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("save, no dot") << false << "JPG"
                                  << "OUT"
                                  << "plain/OUT.JPG";
    // Only the last part of the path counts. The dot in with.dot must not pass for an extension,
    // so OUT still gets .JPG.
    QTest::newRow("save, dot in a directory only") << false << "JPG"
                                                   << "../with.dot/OUT"
                                                   << "with.dot/OUT.JPG";
    QTest::newRow("save, own extension") << false << "JPG"
                                         << "OUT.PNG"
                                         << "plain/OUT.PNG";
    // A dot at the end is a dot too: OUT. comes back unchanged, neither as OUT.JPG nor as
    // OUT..JPG.
    QTest::newRow("save, trailing dot") << false << "JPG"
                                        << "OUT."
                                        << "plain/OUT.";
    // An empty default extension adds nothing, not even the dot.
    QTest::newRow("save, no default extension") << false << ""
                                                << "OUT"
                                                << "plain/OUT";
    // An open dialog returns the file it found: PHOTO exists beside PHOTO.B64.
    QTest::newRow("open, an existing name as it is") << true << "B64"
                                                     << "PHOTO"
                                                     << "plain/PHOTO";
    // NOTES itself does not exist, so the search goes on to NOTES.B64. The extension is tried only
    // after the plain name.
    QTest::newRow("open, a missing name with the extension") << true << "B64"
                                                             << "NOTES"
                                                             << "plain/NOTES.B64";
    QTest::newRow("open, dot in a directory only") << true << "B64"
                                                   << "../with.dot/NOTES"
                                                   << "with.dot/NOTES.B64";
    QTest::newRow("open, own extension") << true << "B64"
                                         << "PHOTO.B64"
                                         << "plain/PHOTO.B64";
    // Names differ by case: a file saved with the extension in the other case is found too,
    // the one in the case given first.
    QTest::newRow("open, the extension in lower case") << true << "B64"
                                                       << "scan"
                                                       << "plain/scan.b64";
    // The extension given is b64 but only NOTES.B64 is there, so the upper case is tried as well,
    // and the name returned is that of the real file.
    QTest::newRow("open, the extension in upper case") << true << "b64"
                                                       << "NOTES"
                                                       << "plain/NOTES.B64";
    // Both both.B64 and both.b64 exist, so this row and the next settle the order: the extension
    // as given wins, whichever case it is in.
    QTest::newRow("open, as given before lower case") << true << "B64"
                                                      << "both"
                                                      << "plain/both.B64";
    QTest::newRow("open, as given before upper case") << true << "b64"
                                                      << "both"
                                                      << "plain/both.b64";
    QTest::newRow("open, mixed case as given") << true << "B64"
                                               << "mixed"
                                               << "plain/mixed.B64";
  }

  void AppliesTheDefaultExtensionToFileNamesWithoutADot() {
    QFETCH(bool, open);
    QFETCH(QString, extension);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    // The two folders hold the same files, so only the full path in the last check tells whether
    // the right folder was searched. No OUT file is among them, which keeps the save rows free of
    // the replace question and the script at one step.
    for (const char* folder : {"plain", "with.dot"}) {
      QVERIFY(QDir(dir.path()).mkdir(folder));
      // The names both.B64 and both.b64 are two files only on a file system that tells case apart.
      for (const char* name :
           {"PHOTO", "PHOTO.B64", "NOTES.B64", "scan.b64", "both.B64", "both.b64", "mixed.B64"})
        MakeFile(dir.filePath(folder + QString("/") + name));
    }
    ModalScript script;
    script.Then("file dialog", open ? IsOpenDialog : IsSaveDialog,
                [&](QWidget* dialog) { TypeNameAndEnter(dialog, typed); });
    // Only the open dialog gets FileMustExist. The save rows name files that do not exist and must
    // be accepted.
    TOpenSaveDialog::TData data(open ? TOpenSaveDialog::TData::FileMustExist : 0, "All", {"*"},
                                Path(dir.filePath("plain")), Path(extension));
    int result =
        open ? TFileOpenDialog(nullptr, data).Execute() : TFileSaveDialog(nullptr, data).Execute();
    QVERIFY(script.Done());
    QCOMPARE(result, 1);
    // The path comes back with its .. resolved: ../with.dot/OUT typed in plain gives
    // with.dot/OUT.JPG under the temporary directory.
    QCOMPARE(data.FileName, Path(dir.filePath(chosen)));
  }

  // The name field holds the given name, selected: Enter takes it, typing replaces it.
  void StartsWithTheGivenName_data() {
    QTest::addColumn<bool>("typeOver");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("taken") << false << "photo.jpg";
    QTest::newRow("typed over") << true << "other.png";
  }

  void StartsWithTheGivenName() {
    QFETCH(bool, typeOver);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    QString shown;
    ModalScript script;
    script.Then("save dialog", IsSaveDialog, [&](QWidget* dialog) {
      // This is the object name that Qt's own dialog gives its name field.
      auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
      // The text is read before a key is sent, so it is what the user finds on opening the dialog.
      shown = field->text();
      // Nothing is cleared first. Were the name not selected, the keys would add to it and give
      // photo.jpgother.png.
      if (typeOver) QTest::keyClicks(field, "other.png");
      QTest::keyClick(field, Qt::Key_Return);
    });
    TOpenSaveDialog::TData data(0, "Binary Output Files (*.*)", {"photo.*"}, Path(dir.path()), "");
    // FileName is input here: what it holds when Execute starts is the name offered.
    data.FileName = "photo.jpg";
    QCOMPARE(TFileSaveDialog(nullptr, data).Execute(), 1);
    QVERIFY(script.Done());
    QCOMPARE(shown, QString("photo.jpg"));
    // A bare name goes in and a full path comes out, even when the user just presses Enter.
    QCOMPARE(data.FileName, Path(dir.filePath(chosen)));
  }

  // A name of an existing file, typed or reached by the default extension, is taken only on
  // Yes; No, also what Return and Escape give, returns to the dialog with the file untouched.
  void SaveAsksBeforeReplacingAnExistingFile_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Qt::Key>("answer");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("Yes") << "OUT.JPG" << Qt::Key_Y << "OUT.JPG";
    // The extension is added before the dialog looks for an existing file. Typed OUT becomes
    // OUT.JPG, which exists, so the question comes up here too.
    QTest::newRow("Yes, by the default extension") << "OUT" << Qt::Key_Y << "OUT.JPG";
    QTest::newRow("No") << "OUT.JPG" << Qt::Key_N << "NEW.JPG";
    QTest::newRow("Return: No is the default") << "OUT.JPG" << Qt::Key_Return << "NEW.JPG";
    QTest::newRow("Escape") << "OUT" << Qt::Key_Escape << "NEW.JPG";
  }

  // The answer decides how many steps the script has. After Yes the dialog closes with OUT.JPG;
  // after the other answers it comes back and is ended with NEW.JPG, which does not exist and so
  // raises no second question.
  void SaveAsksBeforeReplacingAnExistingFile() {
    QFETCH(QString, typed);
    QFETCH(Qt::Key, answer);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    MakeFile(dir.filePath("OUT.JPG"), "keep");
    QString caption, text;
    QMessageBox::StandardButtons buttons;
    bool noIsDefault = false;
    Qt::TextFormat format = Qt::AutoText;
    bool stayedOpen = false;
    ModalScript script;
    script
        .Then("save dialog", IsSaveDialog,
              [&](QWidget* dialog) { TypeNameAndEnter(dialog, typed); })
        .Then("question", IsMessageBox, [&](QWidget* widget) {
          auto* box = qobject_cast<QMessageBox*>(widget);
          caption = box->windowTitle();
          text = box->text();
          buttons = box->standardButtons();
          // The cast is there because button() returns a QAbstractButton while defaultButton()
          // returns a QPushButton.
          noIsDefault =
              box->defaultButton() == qobject_cast<QPushButton*>(box->button(QMessageBox::No));
          format = box->textFormat();
          PressKey(box, answer);
        });
    // On the Yes rows no further dialog appears, and a step queued for it would never run, leaving
    // the script unfinished.
    if (chosen != "OUT.JPG")
      script.Then("the same save dialog", IsSaveDialog, [&](QWidget* dialog) {
        stayedOpen = dialog->isVisible();
        TypeNameAndEnter(dialog, "NEW.JPG");
      });
    TOpenSaveDialog::TData data(0, "Binary Output Files (*.*)", {"OUT.*"}, Path(dir.path()), "JPG");
    QCOMPARE(TFileSaveDialog(nullptr, data).Execute(), 1);
    QVERIFY(script.Done());
    QCOMPARE(caption, QString("Save As"));
    QCOMPARE(text, dir.filePath("OUT.JPG") + " already exists.\nDo you want to replace it?");
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
    QVERIFY(noIsDefault);
    QCOMPARE(format, Qt::PlainText);
    // This stays false on the Yes rows, where the third step was not queued.
    QCOMPARE(stayedOpen, chosen != "OUT.JPG");
    QCOMPARE(data.FileName, Path(dir.filePath(chosen)));
    // The content is the same even after Yes: the dialog only hands back a name, and replacing the
    // file is left to the caller.
    QCOMPARE(ReadBytes(dir.filePath("OUT.JPG")), QByteArray("keep"));
  }

  // Nothing is asked about a new name, nor about a name that differs from an existing one only
  // by case.
  void SaveTakesANewNameWithoutAQuestion_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("new name") << "NEW.JPG"
                              << "NEW.JPG";
    // Although OUT.JPG exists, out.jpg counts as a new file, and the typed case comes back
    // unchanged. This holds where the file system tells case apart.
    QTest::newRow("other case") << "out.jpg"
                                << "out.jpg";
  }

  void SaveTakesANewNameWithoutAQuestion() {
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    MakeFile(dir.filePath("OUT.JPG"), "keep");
    ModalScript script(2000);
    // There is one step only, so a question that did appear would find no step to answer it.
    script.Then("save dialog", IsSaveDialog,
                [&](QWidget* dialog) { TypeNameAndEnter(dialog, typed); });
    TOpenSaveDialog::TData data(0, "All", {"*"}, Path(dir.path()), "JPG");
    QCOMPARE(TFileSaveDialog(nullptr, data).Execute(), 1);
    QVERIFY(script.Done());
    QCOMPARE(data.FileName, Path(dir.filePath(chosen)));
  }

  // The save dialog does not require the directory to exist. It returns the path under new and
  // creates nothing, so the caller has to deal with the missing directory.
  void SaveAcceptsANameInAMissingDirectoryWithoutAQuestion() {
    QTemporaryDir dir;
    ModalScript script;
    script.Then("save dialog", IsSaveDialog,
                [](QWidget* dialog) { TypeNameAndEnter(dialog, "new/OUT.JPG"); });
    TOpenSaveDialog::TData data(0, "All", {"*"}, Path(dir.path()), "JPG");
    QCOMPARE(TFileSaveDialog(nullptr, data).Execute(), 1);
    QVERIFY(script.Done());
    QCOMPARE(data.FileName, Path(dir.filePath("new/OUT.JPG")));
    QVERIFY(!QFile::exists(dir.filePath("new")));
  }

  void CancelLeavesTheChosenPathEmpty_data() {
    QTest::addColumn<bool>("open");
    QTest::newRow("open") << true;
    QTest::newRow("save") << false;
  }

  void CancelLeavesTheChosenPathEmpty() {
    QFETCH(bool, open);
    ModalScript script;
    script.Then("file dialog", open ? IsOpenDialog : IsSaveDialog, [](QWidget* dialog) {
      // Text is typed before Escape to show that a name left in the field is not taken on Cancel.
      QTest::keyClicks(dialog->findChild<QLineEdit*>("fileNameEdit"), "typed");
      PressKey(dialog, Qt::Key_Escape);
    });
    TOpenSaveDialog::TData data(open ? TOpenSaveDialog::TData::FileMustExist : 0, "All", {"*"}, "",
                                "B64");
    // An old name is put in beforehand, because an empty result proves nothing if the field was
    // empty all along. Cancel must clear it.
    data.FileName = "left from before";
    int result =
        open ? TFileOpenDialog(nullptr, data).Execute() : TFileSaveDialog(nullptr, data).Execute();
    QVERIFY(script.Done());
    QVERIFY(result != 1);
    QCOMPARE(data.FileName, std::string());
  }

  void PathsOfAnyLengthComeBackWhole() {
    QTemporaryDir dir;
    QString deep = dir.path();
    // Each of the six levels adds a slash and 60 letters, 366 characters in all, and /PHOTO.B64
    // adds 10 more. That makes 376 even before the temporary directory's own path.
    for (int level = 0; level < 6; ++level)
      deep += "/" + QString(60, QChar(u'a' + level));
    QVERIFY(QDir().mkpath(deep));
    MakeFile(deep + "/PHOTO.B64");
    ModalScript script;
    // The whole absolute path is typed, since no starting directory is given.
    script.Then("open dialog", IsOpenDialog,
                [&](QWidget* dialog) { TypeNameAndEnter(dialog, deep + "/PHOTO.B64"); });
    TOpenSaveDialog::TData data(TOpenSaveDialog::TData::FileMustExist, "All", {"*"}, "", "B64");
    QCOMPARE(TFileOpenDialog(nullptr, data).Execute(), 1);
    QVERIFY(script.Done());
    // This guards the test itself: a shorter path would prove little about long ones.
    QVERIFY(data.FileName.size() > 370);
    QCOMPARE(data.FileName, Path(deep + "/PHOTO.B64"));
  }
};

KESTRAVO_QTEST(FileDialogTest)
#include "file_dialog_test.moc"
