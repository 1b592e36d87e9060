// Edit, Paste, text dropped on the window, and Edit, Copy as Base64 and Copy as Data URI, as the
// user meets them: pasted and dropped text opens the text pane, whose Save takes Base64 text and
// data: URIs through the save dialog of decoding, offered as "pasted" with the suffix of what
// they hold, into the chosen file, leaving no private file behind; other text shows its Base64
// there; files on the clipboard go the way dropped files go; blanks, an empty clipboard and an
// image are told of in a box. A copied file is on the clipboard as one line, or as a data: URI, and the window
// says so; a file too large for the clipboard is offered to Encode.
#include "jobs/percent_dialog.h"
#include "resources/ids.h"
#include "shell/b64frame.h"
#include "support/qtest_registry.h"
#include "tests/shell/frame_place.h"
#include "tests/support/drop.h"
#include "tests/support/file_dialog_view.h"
#include "tests/support/modal_script.h"
#include "tests/support/pane_view.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace kestravo::test;

namespace {

// The start of a PNG file: its signature and the header chunk of a 1 by 1 image.
const QByteArray kPng = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000"
                                            "001f15c489");

void PutText(const QByteArray& text) {
  auto* data = new QMimeData;
  data->setData("text/plain", text);
  QGuiApplication::clipboard()->setMimeData(data);
}

QString ClipboardText() {
  return QGuiApplication::clipboard()->text();
}

// The line that the main window shows while no job runs.
QString WindowNote(B64Frame& frame) {
  for (QLabel* label : frame.GetWidget()->findChildren<QLabel*>()) {
    if (label->isVisible()) return label->text();
  }
  return {};
}

} // namespace

class ClipboardTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FramePlace> Place;
  B64Frame* Frame = nullptr;
  // What the private place held while a save dialog asked: nothing is written before the answer.
  QStringList WhileAsked;

  QString In(const char* name) const { return Place->In(name); }
  void Command(std::uint32_t id) { QVERIFY(Frame->Dispatch(WM_COMMAND, id, 0)); }
  bool NoJob() const { return Frame->Jobs().Count() == 0; }
  // Where the program keeps pasted text while a job opens it: empty once it is done.
  QStringList PrivateFiles() const {
    return QDir(In("runtime")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  // Notes the name the save dialog offers and answers it with `output`, or Escape when empty.
  void AnswerSave(ModalScript& script, QString& offered, QStringList& types,
                  const QString& output) {
    script.Then("save dialog", IsSaveDialog, [this, &offered, &types, output](QWidget* dialog) {
      offered = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
      WhileAsked += PrivateFiles();
      types = FileTypes(dialog);
      if (output.isEmpty())
        PressKey(dialog, Qt::Key_Escape);
      else
        TypeNameAndEnter(dialog, output);
    });
  }

  // Notes the text of the next message box and closes it with `key`.
  void AnswerBox(ModalScript& script, QString& text, Qt::Key key = Qt::Key_Return) {
    script.Then("message box", IsMessageBox, [&text, key](QWidget* box) {
      text = qobject_cast<QMessageBox*>(box)->text();
      PressKey(box, key);
    });
  }

private slots:
  void init() {
    Place = std::make_unique<FramePlace>();
    Frame = &Place->Frame;
    QVERIFY(Place->UsePrivateRuntimeDir());
    QGuiApplication::clipboard()->clear();
    WhileAsked.clear();
    Place->Show();
  }

  void cleanup() {
    QCOMPARE(WhileAsked, QStringList());
    Place.reset();
  }

  void PastedBase64IsDecodedIntoTheChosenFile_data() {
    QTest::addColumn<QByteArray>("clipboard");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("an image's Base64 on one line")
        << kPng.toBase64() << "pasted.png" << kPng;
    QTest::newRow("MIME lines, with the line end a selection has")
        << MimeBase64("Kestravo, pasted\n") + "\n" << "pasted.txt"
        << QByteArray("Kestravo, pasted\n");
    QTest::newRow("a data URI, named by its media type")
        << "data:text/csv;base64," + QByteArray("a,b\n").toBase64() << "pasted.csv"
        << QByteArray("a,b\n");
    QTest::newRow("a data URI that names no type, named by its content")
        << "data:;base64," + kPng.toBase64() << "pasted.png" << kPng;
  }

  void PastedBase64IsDecodedIntoTheChosenFile() {
    QFETCH(QByteArray, clipboard);
    QFETCH(QString, offered);
    QFETCH(QByteArray, written);
    PutText(clipboard);
    QString shown;
    QStringList types;
    ModalScript script;
    AnswerSave(script, shown, types, In("out.bin"));
    Command(kCmPaste);
    QVERIFY(SaveFromPane());
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(NoJob(), 10000);
    QCOMPARE(shown, offered);
    QCOMPARE(types, QStringList{"Binary Output Files (*.*)"});
    QCOMPARE(ReadBytes(In("out.bin")), written);
    QCOMPARE(PrivateFiles(), QStringList());
  }

  // The job is listed by the name the pasted text has, not by where it is kept.
  void PastedTextIsListedAsPasted() {
    PutText(QByteArray(3 << 20, 'Q'));
    QString shown;
    QStringList types;
    ModalScript script;
    AnswerSave(script, shown, types, In("big.bin"));
    Command(kCmPaste);
    QVERIFY(SaveFromPane());
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 15000);
    const std::vector<JobList::Running> running = Frame->Jobs().RunningJobs();
    QCOMPARE(running.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(running[0].InputPath).section('/', -1), "pasted.b64");
    QTRY_VERIFY_WITH_TIMEOUT(NoJob(), 10000);
    QCOMPARE(ReadBytes(In("big.bin")).size(), (3 << 20) / 4 * 3);
    QCOMPARE(PrivateFiles(), QStringList());
  }

  void CancelInTheSaveDialogLeavesNothing() {
    PutText("S2VzdHJhdm8=");
    QString shown;
    QStringList types;
    ModalScript script;
    AnswerSave(script, shown, types, "");
    Command(kCmPaste);
    QVERIFY(SaveFromPane());
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 15000);
    QVERIFY(NoJob());
    QCOMPARE(PrivateFiles(), QStringList());
    QCOMPARE(QDir(Place->Path()).entryList(QDir::Files), QStringList());
  }

  // Copied in a file manager: each file goes to the save dialog of its direction.
  void FilesOnTheClipboardGoTheWayDroppedFilesGo() {
    MakeFile(In("note.b64"), "S2VzdHJhdm8=\r\n");
    MakeFile(In("note.txt"), "Dear Ann,\n");
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(In("note.b64")), QUrl::fromLocalFile(In("note.txt"))});
    data->setText(In("note.b64") + "\n" + In("note.txt"));
    QGuiApplication::clipboard()->setMimeData(data);
    QString firstOffered, secondOffered;
    QStringList firstTypes, secondTypes;
    ModalScript script;
    AnswerSave(script, firstOffered, firstTypes, In("note.bin"));
    AnswerSave(script, secondOffered, secondTypes, In("note.out.b64"));
    Command(kCmPaste);
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(NoJob(), 10000);
    QCOMPARE(firstTypes, QStringList{"Binary Output Files (*.*)"});
    QCOMPARE(secondTypes, QStringList{"Base 64 Files (*.*)"});
    QCOMPARE(ReadBytes(In("note.bin")), QByteArray("Kestravo"));
    QCOMPARE(ReadBytes(In("note.out.b64")), QByteArray("RGVhciBBbm4sCg==\r\n"));
  }

  void WhatCannotBePastedIsToldOf_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("content"); // nothing on the clipboard when null
    QTest::addColumn<QString>("told");
    QTest::newRow("empty") << QByteArray() << QByteArray()
                           << "The clipboard is empty: there is nothing to paste.";
    QTest::newRow("blanks") << QByteArray("text/plain") << QByteArray(" \n\t ")
                            << "The clipboard holds only blanks: there is nothing to paste.";
    QTest::newRow("an image") << QByteArray("image/png") << kPng
                              << "The clipboard holds neither files nor text to paste, only "
                                 "image/png.";
  }

  void WhatCannotBePastedIsToldOf() {
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, content);
    QFETCH(QString, told);
    if (!format.isNull()) {
      auto* data = new QMimeData;
      data->setData(QString::fromLatin1(format), content);
      QGuiApplication::clipboard()->setMimeData(data);
    }
    QString text;
    ModalScript script;
    AnswerBox(script, text);
    Command(kCmPaste);
    QVERIFY(script.Done());
    QCOMPARE(text, told);
    QVERIFY(NoJob());
    QCOMPARE(PrivateFiles(), QStringList());
  }

  // Text that is not Base64 opens the pane too, which shows its Base64; no box, no job.
  void PastedProseOpensThePaneWithItsBase64() {
    PutText("Dear Ann,");
    Command(kCmPaste);
    QTRY_VERIFY_WITH_TIMEOUT(PaneWindow(), 10000);
    QTRY_COMPARE(PaneResult(), QString("RGVhciBBbm4s\n"));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(NoJob());
  }

  // Text dragged from a browser goes the way pasted text goes, once the drop has returned.
  void DroppedTextIsDecoded() {
    QMimeData data;
    data.setText(QString::fromLatin1(kPng.toBase64()));
    data.setHtml("<b>" + QString::fromLatin1(kPng.toBase64()) + "</b>");
    QString shown;
    QStringList types;
    ModalScript script;
    AnswerSave(script, shown, types, In("dropped.png"));
    QVERIFY(DropOn(Frame->GetWidget(), &data));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(SaveFromPane());
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(NoJob(), 10000);
    QCOMPARE(shown, "pasted.png");
    QCOMPARE(ReadBytes(In("dropped.png")), kPng);
  }

  void DroppedProseOpensThePane() {
    QMimeData data;
    data.setText("https://example.org/photo.png");
    QVERIFY(DropOn(Frame->GetWidget(), &data));
    QTRY_VERIFY_WITH_TIMEOUT(PaneWindow(), 10000);
    QTRY_COMPARE(PaneResult(), QString("aHR0cHM6Ly9leGFtcGxlLm9yZy9waG90by5wbmc=\n"));
    QVERIFY(NoJob());
  }

  void CopiedFileIsOnTheClipboardAndTheWindowSaysSo_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("note");
    const QByteArray long_(200, 'k'); // more than one line of MIME Base64
    QTest::newRow("Base64, one line")
        << kCmCopyAsBase64 << "long.bin" << long_ << QString::fromLatin1(long_.toBase64())
        << "Copied long.bin as Base64 (268 bytes)";
    QTest::newRow("data URI of an image")
        << kCmCopyAsDataUri << "dot.png" << kPng
        << "data:image/png;base64," + QString::fromLatin1(kPng.toBase64())
        << "Copied dot.png as a data URI (66 bytes)";
    QTest::newRow("data URI of bytes of no kind")
        << kCmCopyAsDataUri << "noise" << QByteArray("\x01\x02\x03\x04", 4)
        << "data:application/octet-stream;base64,AQIDBA=="
        << "Copied noise as a data URI (45 bytes)";
  }

  void CopiedFileIsOnTheClipboardAndTheWindowSaysSo() {
    QFETCH(int, command);
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, copied);
    QFETCH(QString, note);
    const QString path = In(name.toUtf8().constData());
    MakeFile(path, content);
    ModalScript script;
    script.Then("open dialog", IsOpenDialog,
                [path](QWidget* dialog) { TypeNameAndEnter(dialog, path); });
    Command(std::uint32_t(command));
    QVERIFY(script.Done());
    QTRY_COMPARE(ClipboardText(), copied);
    QCOMPARE(WindowNote(*Frame), note);
    QCOMPARE(Frame->Copies().Count(), std::size_t{0});
    QVERIFY(NoJob());
  }

  // Over the limit the clipboard is not touched; the box offers Encode, whose save dialog
  // follows.
  void TooLargeAFileIsOfferedToEncode() {
    const QString path = In("disk.img");
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QVERIFY(file.resize(qint64(CopyCommand::kLimit) + 1));
    }
    PutText("before");
    for (const bool encode : {false, true}) {
      QString text;
      QString offered;
      QStringList types;
      ModalScript script;
      script.Then("open dialog", IsOpenDialog,
                  [path](QWidget* dialog) { TypeNameAndEnter(dialog, path); });
      AnswerBox(script, text, encode ? Qt::Key_Return : Qt::Key_Escape);
      if (encode) AnswerSave(script, offered, types, "");
      Command(kCmCopyAsBase64);
      QVERIFY(script.Done());
      QCOMPARE(text, "disk.img is 64.0 MiB: too large for the clipboard, which takes up to 64.0 "
                     "MiB. Encode it into a file instead?");
      if (encode) QCOMPARE(types, QStringList{"Base 64 Files (*.*)"});
      QCOMPARE(ClipboardText(), "before");
    }
  }

  void CancelInTheOpenDialogLeavesTheClipboard() {
    PutText("before");
    ModalScript script;
    script.Then("open dialog", IsOpenDialog,
                [](QWidget* dialog) { PressKey(dialog, Qt::Key_Escape); });
    Command(kCmCopyAsDataUri);
    QVERIFY(script.Done());
    QCOMPARE(ClipboardText(), "before");
  }
};

KESTRAVO_QTEST(ClipboardTest)
#include "clipboard_test.moc"
