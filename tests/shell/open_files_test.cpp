// Files given to the program (and dropped on its window) as the user meets them: each goes,
// one after another, to the save dialog of its direction, and its conversion writes the chosen
// output, and its end is told of to screen readers. A file that cannot be read is reported at
// once and the next one still comes.
#include "shell/b64frame.h"
#include "support/accessible_tree.h"
#include "support/qtest_registry.h"
#include "tests/shell/frame_place.h"
#include "tests/support/file_dialog_view.h"
#include "tests/support/modal_script.h"

#include <QDropEvent>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <memory>

using namespace kestravo::test;

namespace {

// What one save dialog showed, and the name it was given.
struct Asked {
  QStringList Types;
  QString Answer;
};

int VisibleFileDialogs() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    count += qobject_cast<QFileDialog*>(widget) && widget->isVisible();
  return count;
}

} // namespace

class OpenFilesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FramePlace> Place;
  B64Frame* Frame = nullptr;
  int MostDialogsAtOnce = 0;

  QString In(const char* name) const { return Place->In(name); }

  bool NoJob() const { return Frame->Jobs().Count() == 0; }

  // Answers the next save dialog with `output` (Escape when empty) and notes what it showed.
  void AnswerSave(ModalScript& script, QList<Asked>& asked, const QString& output) {
    script.Then("save dialog", IsSaveDialog, [this, &asked, output](QWidget* dialog) {
      MostDialogsAtOnce = std::max(MostDialogsAtOnce, VisibleFileDialogs());
      asked << Asked{FileTypes(dialog), output};
      if (output.isEmpty())
        PressKey(dialog, Qt::Key_Escape);
      else
        TypeNameAndEnter(dialog, output);
    });
  }

  void ShowFrame() { Place->Show(); }

private slots:
  void init() {
    Place = std::make_unique<FramePlace>();
    Frame = &Place->Frame;
    MostDialogsAtOnce = 0;
  }

  void cleanup() { Place.reset(); }

  // Given before the window exists, as on the command line: nothing is asked until it shows.
  // Base64 by name, Base64 by content, and a binary file.
  void EachFileGoesToTheSaveDialogOfItsDirection() {
    MakeFile(In("photo.b64"), "S2VzdHJhdm8=\r\n");
    MakeFile(In("mail.txt"), "QUJD\r\n");
    MakeFile(In("photo.jpg"), QByteArray("\xFF\xD8\xFF\xE0", 4));
    Frame->OpenFiles({Path(In("photo.b64")), Path(In("mail.txt")), Path(In("photo.jpg"))});
    QList<Asked> asked;
    ModalScript script;
    AnswerSave(script, asked, In("photo.out"));
    AnswerSave(script, asked, In("mail.out"));
    AnswerSave(script, asked, In("jpg.out"));
    QTest::qWait(50);
    QVERIFY(!QApplication::activeModalWidget());
    ShowFrame();
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(NoJob(), 10000);
    QCOMPARE(asked.size(), 3);
    QCOMPARE(asked[0].Types, QStringList{"Binary Output Files (*.*)"});
    QCOMPARE(asked[1].Types, QStringList{"Binary Output Files (*.*)"});
    QCOMPARE(asked[2].Types, QStringList{"Base 64 Files (*.*)"});
    QCOMPARE(ReadBytes(In("photo.out")), QByteArray("Kestravo"));
    QCOMPARE(ReadBytes(In("mail.out")), QByteArray("ABC"));
    QCOMPARE(ReadBytes(In("jpg.out")), QByteArray("/9j/4A==\r\n"));
  }

  // A job that ends well is told of to screen readers as an alert with the line of its finished
  // row, whether or not the window is the one in use; the keyboard stays where it was.
  void JobEndIsAnnouncedToScreenReaders() {
    MakeFile(In("photo.b64"), "S2VzdHJhdm8=\r\n");
    Frame->OpenFiles({Path(In("photo.b64"))});
    QList<Asked> asked;
    ModalScript script;
    AnswerSave(script, asked, In("photo.out"));
    ShowFrame();
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 15000);
    QWidget* focus = QApplication::focusWidget();
    QTRY_VERIFY_WITH_TIMEOUT(NoJob(), 10000);
    const QStringList tree = AccessibleTree(Frame->GetWidget());
    const QStringList alerts = WithRole(tree, "AlertMessage");
    QCOMPARE(alerts.size(), 1);
    QVERIFY2(alerts[0].startsWith("AlertMessage|Decoded photo.b64 \u2192 " + In("photo.out") +
                                  " (8 bytes"),
             qPrintable(alerts[0]));
    QCOMPARE(WithRole(tree, "ListItem"),
             QStringList{"ListItem|" + alerts[0].section('|', 1)});
    QCOMPARE(QApplication::focusWidget(), focus);
    QCOMPARE(ReadBytes(In("photo.out")), QByteArray("Kestravo"));
  }

  // Cancel passes over one file, and asks whether the files that wait go too: Escape keeps them.
  // Files that come while a dialog is open wait for their turn instead of opening a second
  // dialog over it.
  void CancelSkipsOneFileAndLaterFilesWait() {
    MakeFile(In("a.bin"), "a");
    MakeFile(In("b.bin"), "b");
    MakeFile(In("c.bin"), "c");
    ShowFrame();
    QList<Asked> asked;
    QString question;
    ModalScript script;
    script.Then("first save dialog", IsSaveDialog, [&](QWidget* dialog) {
      Frame->OpenFiles({Path(In("c.bin"))});
      asked << Asked{{}, ""};
      PressKey(dialog, Qt::Key_Escape);
    });
    script.Then("the question about the others", IsMessageBox, [&](QWidget* box) {
      question = qobject_cast<QMessageBox*>(box)->text();
      PressKey(box, Qt::Key_Escape);
    });
    AnswerSave(script, asked, In("b.b64"));
    AnswerSave(script, asked, In("c.b64"));
    Frame->OpenFiles({Path(In("a.bin")), Path(In("b.bin"))});
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(NoJob(), 10000);
    QCOMPARE(asked.size(), 3);
    QCOMPARE(question, "Files waiting for their turn: 2. Skip them too?");
    QCOMPARE(MostDialogsAtOnce, 1);
    QVERIFY(!QFile::exists(In("a.b64")));
    QCOMPARE(ReadBytes(In("b.b64")), QByteArray("Yg==\r\n"));
    QCOMPARE(ReadBytes(In("c.b64")), QByteArray("Yw==\r\n"));
  }

  void FileThatCannotBeReadIsReportedAndTheNextComes() {
    MakeFile(In("next.bin"), "n");
    ShowFrame();
    QString text;
    QList<Asked> asked;
    ModalScript script;
    script.Then("message box", IsMessageBox, [&](QWidget* box) {
      text = qobject_cast<QMessageBox*>(box)->text();
      PressKey(box, Qt::Key_Return);
    });
    AnswerSave(script, asked, In("next.b64"));
    Frame->OpenFiles({Path(In("missing.b64")), Path(In("next.bin"))});
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(NoJob(), 10000);
    QCOMPARE(text, "Cannot open " + In("missing.b64") +
                       ": No such file or directory\n\nFiles waiting for their turn: 1. Go on "
                       "with them?");
    QCOMPARE(ReadBytes(In("next.b64")), QByteArray("bg==\r\n"));
  }

  // Hundreds of files at once (a paste of links) end with one answer: Cancel on the first that
  // cannot be read forgets the rest, and so does "Skip Them" after a save dialog's Cancel.
  void ManyFilesEndWithOneAnswer() {
    ShowFrame();
    std::vector<std::string> missing;
    for (int i = 0; i < 300; ++i)
      missing.push_back(Path(In(("missing" + std::to_string(i) + ".b64").c_str())));
    int boxes = 0;
    ModalScript script;
    script.Then("the first box", IsMessageBox, [&](QWidget* box) {
      ++boxes;
      PressKey(box, Qt::Key_Escape);
    });
    Frame->OpenFiles(missing);
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 15000);
    QTest::qWait(200);
    QCOMPARE(boxes, 1);
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    std::vector<std::string> present;
    for (int i = 0; i < 300; ++i) {
      const std::string name = "present" + std::to_string(i) + ".bin";
      MakeFile(In(name.c_str()), "p");
      present.push_back(Path(In(name.c_str())));
    }
    ModalScript skip;
    skip.Then("the first save dialog", IsSaveDialog,
              [](QWidget* dialog) { PressKey(dialog, Qt::Key_Escape); });
    skip.Then("the question", IsMessageBox, [](QWidget* box) {
      auto* question = qobject_cast<QMessageBox*>(box);
      QCOMPARE(question->text(), QString("Files waiting for their turn: 299. Skip them too?"));
      PressKey(box, Qt::Key_Return);
    });
    Frame->OpenFiles(present);
    QTRY_VERIFY_WITH_TIMEOUT(skip.Done(), 15000);
    QTest::qWait(200);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(NoJob());
  }
  // A Base64 file dropped on the window goes to the save dialog of Decode, a binary one to that
  // of Encode, one after the other, and each conversion writes the chosen file.
  void DroppedFilesAreConverted() {
    ShowFrame();
    MakeFile(In("photo.b64"), "S2VzdHJhdm8=\r\n");
    MakeFile(In("notes.txt"), "Dear Ann,\n");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(In("photo.b64")), QUrl::fromLocalFile(In("notes.txt"))});
    QStringList types;
    ModalScript script;
    for (const char* output : {"photo.out", "notes.out"}) {
      script.Then("save dialog", IsSaveDialog, [&types, this, output](QWidget* dialog) {
        types << FileTypes(dialog);
        TypeNameAndEnter(dialog, In(output));
      });
    }
    QWidget* window = Frame->GetWidget();
    const QPoint middle = window->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    QVERIFY(drop.isAccepted());
    // The drop returns before any dialog shows: the file manager is not kept waiting.
    QVERIFY(!QApplication::activeModalWidget());
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(Frame->Jobs().Count() == 0, 10000);
    QCOMPARE(types, QStringList({"Binary Output Files (*.*)", "Base 64 Files (*.*)"}));
    QCOMPARE(ReadBytes(In("photo.out")), QByteArray("Kestravo"));
    QCOMPARE(ReadBytes(In("notes.out")), QByteArray("RGVhciBBbm4sCg==\r\n"));
  }
};

KESTRAVO_QTEST(OpenFilesTest)
#include "open_files_test.moc"
