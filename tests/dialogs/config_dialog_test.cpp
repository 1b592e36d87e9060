// The Configuration dialog as the user meets it from the main window: what its fields show when
// it opens, what OK and Cancel store, how much can be typed, the trace line before each write,
// and that the main window waits while it is open.
#include "platform/widgets/dialog_builder.h"
#include "resources/ids.h"
#include "settings/settings_profile.h"
#include "support/file_dialog_view.h"
#include "support/modal_script.h"
#include "support/qtest_registry.h"
#include "support/trace_reader.h"
#include "tests/dialogs/dialog_driver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <thread>

using namespace kestravo::test;

namespace {

// The channel sends a line without its line end.
constexpr char kTraceLine[] = "In CONFIGDLG CmOk()";

QLineEdit* Field(QWidget* dialog, int id) {
  return qobject_cast<QLineEdit*>(FindDialogItem(*dialog, id));
}

QStringList FieldTexts(QWidget* dialog) {
  QStringList texts;
  for (int id : {kExtensionField, kBase64DirField, kBinaryDirField}) {
    QLineEdit* field = Field(dialog, id);
    texts << (field ? field->text() : QString("no field %1").arg(id));
  }
  return texts;
}

// Replaces the text of the three fields, top to bottom, as the user would type it.
void TypeInFields(QWidget* dialog, const QStringList& texts) {
  int index = 0;
  for (int id : {kExtensionField, kBase64DirField, kBinaryDirField}) {
    PostClear(Field(dialog, id));
    PostText(Field(dialog, id), texts[index++]);
  }
}

void Store(const QStringList& texts) {
  B64Settings record;
  SetField(record.Extension, texts[0].toStdString());
  SetField(record.Base64Dir, texts[1].toStdString());
  SetField(record.BinaryDir, texts[2].toStdString());
  QCOMPARE(SettingsProfile("KESTRAVO.INI").WriteSettings(record), 0);
}

// The stored texts, or nothing when the profile holds no record.
std::optional<QStringList> Stored() {
  B64Settings record;
  if (SettingsProfile("KESTRAVO.INI").ReadSettings(record) != 0) return std::nullopt;
  return QStringList{QString::fromStdString(std::string(FieldText(record.Extension))),
                     QString::fromStdString(std::string(FieldText(record.Base64Dir))),
                     QString::fromStdString(std::string(FieldText(record.BinaryDir)))};
}

bool IsConfigurationDialog(QWidget* widget) {
  return widget->windowTitle() == "Configuration" && !qobject_cast<QMessageBox*>(widget);
}

// Calls `action` once a message box is the modal widget (over the dialog, which stays modal
// beneath it); fails the test when none shows within five seconds.
void WhenBoxShows(std::function<void(QMessageBox* box)> action) {
  auto* timer = new QTimer(qApp);
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, action] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    const bool late = clock->elapsed() > 5000;
    if ((box && box->isVisible()) || late) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      if (box) {
        action(box);
      } else {
        QTest::qFail("no message box showed", __FILE__, __LINE__);
      }
    }
  });
  timer->start(5);
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("no file");
}

} // namespace

class ConfigDialogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TraceReader> Trace;
  std::unique_ptr<ConfigHome> Home;
  std::unique_ptr<ShownFrame> Frame;
  // Folders that exist, for the directory fields: OK takes only those.
  QTemporaryDir Folders;

  // The folder `name` in Folders, made when it is missing.
  QString Folder(const QString& name) {
    const QString path = Folders.path() + "/" + name;
    QDir().mkpath(path);
    return path;
  }

  // Chooses Configuration; `whileOpen` runs once the dialog shows and must have it closed.
  // Gives the texts the fields showed when it opened.
  QStringList OpenConfiguration(const std::function<void(QWidget* dialog)>& whileOpen) {
    QStringList shown;
    WhenModalShows([&shown, whileOpen](QWidget* dialog) {
      shown = FieldTexts(dialog);
      whileOpen(dialog);
    });
    Frame->Command(kCmConfiguration);
    return shown;
  }

  QStringList OpenAndCancel() {
    return OpenConfiguration([](QWidget* dialog) { PostKey(dialog, Qt::Key_Escape); });
  }

  // Replaces each field's text by typing, then presses Enter in the last field.
  QStringList OpenTypeAndPressEnter(const QStringList& typed) {
    return OpenConfiguration([typed](QWidget* dialog) {
      TypeInFields(dialog, typed);
      PostKey(Field(dialog, kBinaryDirField), Qt::Key_Return);
    });
  }

private slots:
  void initTestCase() {
    // Made before anything traces, so that every line of this process reaches it.
    Trace = std::make_unique<TraceReader>();
    QVERIFY(Trace->IsOpen());
  }

  void init() {
    Home = std::make_unique<ConfigHome>();
    Frame = std::make_unique<ShownFrame>();
    Trace->Drain();
  }

  void cleanup() {
    Frame.reset();
    Home.reset();
  }

  void FirstRunShowsEmptyFields() {
    QCOMPARE(OpenAndCancel(), QStringList({"", "", ""}));
    QVERIFY(!Stored());
  }

  void StoredValuesShowExactly_data() {
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("all three") << QStringList{"*.b64", "/home/a/mail", "/home/a/pictures"};
    QTest::newRow("empty extension") << QStringList{"", "/srv/base64", "/srv/binary"};
    QTest::newRow("empty directories") << QStringList{"*.txt", "", ""};
    QTest::newRow("all empty") << QStringList{"", "", ""};
    QTest::newRow("full widths") << QStringList{QString(14, 'e'), "/" + QString(98, 'b'),
                                                "/" + QString(98, 'c')};
    QTest::newRow("blanks and non-ASCII")
        << QStringList{" *.b64 ", "/home/zo\u00eb/Base64 files", "C:\\download\\jpg"};
  }

  void StoredValuesShowExactly() {
    QFETCH(QStringList, stored);
    Store(stored);
    QCOMPARE(OpenAndCancel(), stored);
  }

  void ReadFailureEmptiesTheFields_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("nothing stored") << "none";
    QTest::newRow("configuration directory cannot be made") << "no directory";
    QTest::newRow("stored value is no record") << "short value";
    QTest::newRow("profile is a folder") << "folder";
  }

  void ReadFailureEmptiesTheFields() {
    QFETCH(QString, failure);
    if (failure == "no directory") {
      QFile blocker(Home->Path() + "/kestravo");
      QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else if (failure == "short value") {
      QVERIFY(QDir().mkpath(Home->Path() + "/kestravo"));
      QSettings(Home->ProfilePath(), QSettings::IniFormat)
          .setValue("KESTRAVO/DEFAULT", QByteArray("*.b64\0/tmp", 10));
    } else if (failure == "folder") {
      QVERIFY(QDir().mkpath(Home->ProfilePath()));
    }
    QCOMPARE(OpenAndCancel(), QStringList({"", "", ""}));
  }

  void EnterStoresWhatWasTyped() {
    const QStringList typed{"*.mim", Folder("in box"), Folder("out")};
    OpenTypeAndPressEnter(typed);
    QCOMPARE(Stored(), std::optional(typed));
    QCOMPARE(OpenAndCancel(), typed);
  }

  // Enter reaches OK wherever the focus stands when the dialog opens.
  void EnterAtOpeningPressesOk() {
    const QStringList stored{"*.b64", Folder("a"), Folder("b")};
    Store(stored);
    OpenConfiguration([](QWidget* dialog) {
      PostKey(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
    });
    QCOMPARE(Stored(), std::optional(stored));
    QCOMPARE(Trace->Take(1, std::chrono::seconds(2)).size(), std::size_t{1});
  }

  void OkWithEmptyFieldsStoresEmptyStrings() {
    Store({"*.b64", "/home/a/mail", "/home/a/pictures"});
    OpenTypeAndPressEnter({"", "", ""});
    QCOMPARE(Stored(), std::optional(QStringList{"", "", ""}));
    QCOMPARE(OpenAndCancel(), QStringList({"", "", ""}));
  }

  void TypingStopsAtWhatCanBeStored_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("extension of 20") << kExtensionField << "*.abcdefghijklmnopqr"
                                     << "*.abcdefghijkl";
    QTest::newRow("extension of 14") << kExtensionField << "*.abcdefghijkl"
                                     << "*.abcdefghijkl";
    // The directories kept are folders that exist, 99 bytes long, since OK takes only those.
    const QString base = Folders.path() + "/";
    const int room = 99 - int(base.size());
    QTest::newRow("Base64 directory of 150")
        << kBase64DirField << base + QString(150 - base.size(), 'x')
        << Folder(QString(room, 'x'));
    QTest::newRow("binary directory of 150")
        << kBinaryDirField << base + QString(150 - base.size(), 'y')
        << Folder(QString(room, 'y'));
    // Two bytes would not fit after 98, so the character is refused whole.
    QTest::newRow("no room for a two-byte character")
        << kBinaryDirField << base + QString(room - 1, 'z') + "\u00e9\u00e9"
        << Folder(QString(room - 1, 'z'));
  }

  void TypingStopsAtWhatCanBeStored() {
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QString shownBeforeOk;
    OpenConfiguration([&](QWidget* dialog) {
      QLineEdit* edit = Field(dialog, field);
      PostText(edit, typed);
      // Read what the field shows once the typing has arrived, then press Enter.
      QTimer::singleShot(0, edit, [edit, &shownBeforeOk] {
        shownBeforeOk = edit->text();
        PostKey(edit, Qt::Key_Return);
      });
    });
    QCOMPARE(shownBeforeOk, kept);
    std::optional<QStringList> stored = Stored();
    QVERIFY(stored);
    QCOMPARE((*stored)[field - kExtensionField], kept);
  }

  void CancelStoresNothing_data() {
    QTest::addColumn<bool>("storedBefore");
    QTest::addColumn<QString>("how");
    for (bool storedBefore : {false, true}) {
      const char* when = storedBefore ? "stored before" : "first run";
      QTest::addRow("Escape, %s", when) << storedBefore << "escape";
      QTest::addRow("Cancel button, %s", when) << storedBefore << "cancel";
      QTest::addRow("Help, then Escape, %s", when) << storedBefore << "help";
    }
  }

  void CancelStoresNothing() {
    QFETCH(bool, storedBefore);
    QFETCH(QString, how);
    const QStringList before{"*.b64", "/home/a/mail", "/home/a/pictures"};
    if (storedBefore) Store(before);
    const QByteArray bytesBefore = FileBytes(Home->ProfilePath());
    bool stayedOpenAfterHelp = false;
    OpenConfiguration([&](QWidget* dialog) {
      TypeInFields(dialog, {"edited", "edited", "edited"});
      if (how == "escape") {
        PostKey(Field(dialog, kBinaryDirField), Qt::Key_Escape);
      } else if (how == "cancel") {
        PostKey(FindDialogItem(*dialog, IDCANCEL), Qt::Key_Space);
      } else {
        // Help shows its text in a box over the dialog; once that is closed, Escape.
        WhenBoxShows([dialog, &stayedOpenAfterHelp](QMessageBox* box) {
          QTest::keyClick(box, Qt::Key_Escape);
          QTimer::singleShot(0, dialog, [dialog, &stayedOpenAfterHelp] {
            stayedOpenAfterHelp = dialog->isVisible();
            PostKey(dialog, Qt::Key_Escape);
          });
        });
        PostKey(FindDialogItem(*dialog, kConfigurationHelp), Qt::Key_Space);
      }
    });
    if (how == "help") QVERIFY(stayedOpenAfterHelp);
    QCOMPARE(FileBytes(Home->ProfilePath()), bytesBefore);
    QCOMPARE(Stored(), storedBefore ? std::optional(before) : std::optional<QStringList>());
    QVERIFY(Trace->Drain().empty());
  }

  void HelpButtonIsTheHelpKindAndOkTheDefault() {
    OpenConfiguration([](QWidget* dialog) {
      auto* ok = qobject_cast<QPushButton*>(FindDialogItem(*dialog, IDOK));
      auto* help = qobject_cast<QPushButton*>(FindDialogItem(*dialog, kConfigurationHelp));
      QVERIFY(ok && ok->isDefault());
      QVERIFY(help && !help->isDefault());
      QCOMPARE(dialog->windowTitle(), QString("Configuration"));
      PostKey(dialog, Qt::Key_Escape);
    });
  }

  // The profile's lock is held from outside while OK is pressed, so the write waits for it: the
  // trace line has to arrive while the file still holds the old record.
  void TraceLineComesBeforeTheWrite() {
    const QStringList before{"*.b64", "/old/base64", "/old/binary"};
    const QStringList typed{"*.new", Folder("new base64"), Folder("new binary")};
    Store(before);
    const QByteArray bytesBefore = FileBytes(Home->ProfilePath());
    QLockFile lock(Home->ProfilePath() + ".lock");
    std::optional<TraceReader::Line> line;
    QByteArray bytesAtLine;
    std::thread watcher;
    bool locked = false;
    OpenConfiguration([&](QWidget* dialog) {
      // The dialog has read the profile by now; from here on only OK touches it.
      locked = lock.tryLock(0);
      if (!locked) {
        PostKey(dialog, Qt::Key_Escape);
        return;
      }
      Trace->Drain();
      watcher = std::thread([&] {
        line = Trace->Next(std::chrono::seconds(3));
        bytesAtLine = FileBytes(Home->ProfilePath());
        lock.unlock();
      });
      TypeInFields(dialog, typed);
      PostKey(Field(dialog, kExtensionField), Qt::Key_Return);
    });
    if (watcher.joinable()) watcher.join();
    QVERIFY2(locked, "cannot take the profile's lock");
    QVERIFY2(line, "no trace line arrived while the write waited");
    QCOMPARE(QString::fromStdString(line->Text), QString(kTraceLine));
    QVERIFY(!line->Bell);
    QCOMPARE(bytesAtLine, bytesBefore);
    QCOMPARE(Stored(), std::optional(typed));
  }

  // A profile that cannot be written says why in a box over the dialog, and the dialog stays
  // open with what was typed, so that the user may try again or cancel; nothing is stored, and
  // the trace line still comes.
  void OkSaysWhyTheSettingsCannotBeSaved_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file stands where the folder goes") << "file for folder"
                                                         << "Not a directory";
    QTest::newRow("a folder stands where the profile goes") << "folder for file"
                                                            << "Is a directory";
  }

  void OkSaysWhyTheSettingsCannotBeSaved() {
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    if (failure == "file for folder") {
      QFile blocker(Home->Path() + "/kestravo");
      QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else {
      QVERIFY(QDir().mkpath(Home->ProfilePath()));
    }
    const QStringList typed{"*.b64", Folder("a"), Folder("b")};
    QString caption, text;
    QStringList fieldsAfterBox;
    bool dialogStayed = false;
    ModalScript script;
    script
        .Then("configuration dialog", IsConfigurationDialog,
              [&](QWidget* dialog) {
                TypeInFields(dialog, typed);
                PostKey(Field(dialog, kBinaryDirField), Qt::Key_Return);
              })
        .Then("message box", IsMessageBox,
              [&](QWidget* box) {
                caption = box->windowTitle();
                text = qobject_cast<QMessageBox*>(box)->text();
                PressKey(box, Qt::Key_Return);
              })
        .Then("the same dialog", IsConfigurationDialog, [&](QWidget* dialog) {
          dialogStayed = true;
          fieldsAfterBox = FieldTexts(dialog);
          PostKey(dialog, Qt::Key_Escape);
        });
    Frame->Command(kCmConfiguration);
    QVERIFY2(script.Done(), script.Failed().c_str());
    QCOMPARE(text, "Cannot save the settings to " + Home->ProfilePath() + ": " + reason);
    QCOMPARE(caption, QString("Configuration"));
    QVERIFY(dialogStayed);
    QCOMPARE(fieldsAfterBox, typed);
    std::vector<TraceReader::Line> lines = Trace->Take(1, std::chrono::seconds(2));
    QCOMPARE(lines.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(lines[0].Text), QString(kTraceLine));
    QVERIFY(!Stored());
  }

  // A directory that does not exist, or is no folder, is refused on OK with a box that names
  // it; the dialog stays with what was typed and the keyboard in that field, and nothing is
  // stored. A leading "~" is the home folder.
  void OkRefusesAFolderThatDoesNotExist_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const QString missing = Folders.path() + "/missing";
    QFile file(Folders.path() + "/plain");
    QVERIFY(file.open(QIODevice::WriteOnly));
    QTest::newRow("Base64 directory missing")
        << kBase64DirField << missing << "The folder " + missing + " does not exist.";
    QTest::newRow("binary directory is a file") << kBinaryDirField << Folders.path() + "/plain"
                                                << Folders.path() + "/plain is not a folder.";
    QTest::newRow("a tilde expanded") << kBinaryDirField << "~/Downloads"
                                      << "The folder " + Folders.path() +
                                             "/home/Downloads does not exist.";
  }

  void OkRefusesAFolderThatDoesNotExist() {
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(Folder("home")));
    QStringList texts{"b64", Folder("in"), Folder("out")};
    texts[field - kExtensionField] = typed;
    QString text;
    QString caption;
    QStringList fieldsAfterBox;
    bool focusInField = false;
    ModalScript script;
    script
        .Then("configuration dialog", IsConfigurationDialog,
              [&](QWidget* dialog) {
                TypeInFields(dialog, texts);
                PostKey(Field(dialog, kExtensionField), Qt::Key_Return);
              })
        .Then("message box", IsMessageBox,
              [&](QWidget* box) {
                text = qobject_cast<QMessageBox*>(box)->text();
                caption = box->windowTitle();
                PressKey(box, Qt::Key_Return);
              })
        .Then("the same dialog", IsConfigurationDialog, [&](QWidget* dialog) {
          fieldsAfterBox = FieldTexts(dialog);
          focusInField = dialog->focusWidget() == Field(dialog, field);
          PostKey(dialog, Qt::Key_Escape);
        });
    Frame->Command(kCmConfiguration);
    qputenv("HOME", savedHome);
    QVERIFY2(script.Done(), script.Failed().c_str());
    QCOMPARE(text, message);
    QCOMPARE(caption, QString("Configuration"));
    QCOMPARE(fieldsAfterBox, texts);
    QVERIFY(focusInField);
    QVERIFY(!Stored());
  }

  // "~" and "~/…" are stored as the home folder's path; the extension is stored as typed.
  void OkStoresADirectoryWithItsTildeExpanded() {
    const QByteArray savedHome = qgetenv("HOME");
    const QString home = Folder("home");
    qputenv("HOME", QFile::encodeName(home));
    Folder("home/Downloads");
    OpenTypeAndPressEnter({"b64", "~", "~/Downloads"});
    qputenv("HOME", savedHome);
    QCOMPARE(Stored(), std::optional(QStringList{"b64", home, home + "/Downloads"}));
  }

  // A relative folder is stored as the folder it names where the program runs.
  void OkStoresARelativeDirectoryAsItsFullPath() {
    const QString saved = QDir::currentPath();
    QDir::setCurrent(Folder("here"));
    Folder("here/Downloads");
    OpenTypeAndPressEnter({"b64", "Downloads", ""});
    QDir::setCurrent(saved);
    QCOMPARE(Stored(), std::optional(QStringList{"b64", Folder("here/Downloads"), ""}));
  }

  // Help tells what each field does and where the settings are stored; the dialog stays.
  void HelpTellsTheFieldsAndWhereTheSettingsAre() {
    QString text;
    QString caption;
    bool stayed = false;
    OpenConfiguration([&](QWidget* dialog) {
      WhenBoxShows([&, dialog](QMessageBox* box) {
        text = box->text();
        caption = box->windowTitle();
        QTest::keyClick(box, Qt::Key_Escape);
        QTimer::singleShot(0, dialog, [&, dialog] {
          stayed = dialog->isVisible();
          PostKey(dialog, Qt::Key_Escape);
        });
      });
      // F1 asks for help as the button does.
      PostKey(dialog->focusWidget(), Qt::Key_F1);
    });
    QVERIFY(stayed);
    QCOMPARE(caption, QString("Configuration Help"));
    for (const char* part : {"Default Base 64 Extension:", "Default Base64 Directory:",
                             "Default Binary Directory:", "*.b64;*.txt"})
      QVERIFY2(text.contains(part), part);
    QVERIFY2(text.contains("The settings are stored in " + Home->ProfilePath() + "."),
             qPrintable(text));
  }

  // The keyboard: the first field has it at opening, Tab goes down the dialog as it reads, and
  // each label's mnemonic moves to its field.
  void KeyboardGoesDownTheDialog() {
    QList<int> order;
    QList<int> mnemonics;
    OpenConfiguration([&](QWidget* dialog) {
      const auto idOf = [dialog] {
        QWidget* focus = dialog->focusWidget();
        return focus ? focus->property("kestravoItemId").toInt() : 0;
      };
      order << idOf();
      for (int i = 0; i < 7; ++i) {
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        order << idOf();
      }
      for (Qt::Key key : {Qt::Key_B, Qt::Key_E, Qt::Key_D}) {
        QTest::keyClick(dialog->focusWidget(), key, Qt::AltModifier);
        mnemonics << idOf();
      }
      PostKey(dialog, Qt::Key_Escape);
    });
    QCOMPARE(order, QList<int>({kExtensionField, kBase64DirField, kBase64DirBrowse,
                                kBinaryDirField, kBinaryDirBrowse, IDOK, IDCANCEL,
                                kConfigurationHelp}));
    QCOMPARE(mnemonics, QList<int>({kBinaryDirField, kExtensionField, kBase64DirField}));
  }

  // "Browse…" beside a directory field chooses a folder, starting in the one the field names,
  // and puts its path in the field; Cancel in the chooser leaves the field as it was.
  void BrowseChoosesAFolderForItsField_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("choose");
    QTest::newRow("Base64 directory") << kBase64DirBrowse << kBase64DirField << true;
    QTest::newRow("binary directory") << kBinaryDirBrowse << kBinaryDirField << true;
    QTest::newRow("cancelled") << kBinaryDirBrowse << kBinaryDirField << false;
  }

  void BrowseChoosesAFolderForItsField() {
    QFETCH(int, button);
    QFETCH(int, field);
    QFETCH(bool, choose);
    const QString start = Folder("start");
    const QString chosen = Folder("start/chosen");
    Store({"*.b64", start, start});
    QString chooserTitle;
    QString chooserStart;
    QString fieldAfter;
    ModalScript script;
    script
        .Then("configuration dialog", IsConfigurationDialog,
              [&](QWidget* dialog) {
                PostKey(FindDialogItem(*dialog, button), Qt::Key_Space);
              })
        .Then(
            "folder chooser", [](QWidget* w) { return w->windowTitle() == "Choose Folder"; },
            [&](QWidget* chooser) {
              chooserTitle = chooser->windowTitle();
              chooserStart = DialogDirectory(chooser);
              if (choose) {
                TypeNameAndEnter(chooser, chosen);
              } else {
                PressKey(chooser, Qt::Key_Escape);
              }
            })
        .Then("the same dialog", IsConfigurationDialog, [&](QWidget* dialog) {
          fieldAfter = Field(dialog, field)->text();
          PostKey(dialog, Qt::Key_Escape);
        });
    Frame->Command(kCmConfiguration);
    QVERIFY2(script.Done(), script.Failed().c_str());
    QCOMPARE(chooserStart, start);
    QCOMPARE(fieldAfter, choose ? chosen : start);
  }

  void OpensFromTheMenu() {
    QCOMPARE(TitleOpenedFromMenuBar(*Frame, kCmConfiguration), QString("Configuration"));
  }

  void DialogIsModalToTheFrame() {
    ModalState state = OpenAndLookAtModal(*Frame, kCmConfiguration);
    QVERIFY(state.ActiveModal);
    QVERIFY(state.OwnedByFrame);
    QVERIFY(state.FrameBlocked);
    QVERIFY(state.MenuLookedAt && !state.MenuOpenedAnother);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }
};

KESTRAVO_QTEST(ConfigDialogTest)
#include "config_dialog_test.moc"
