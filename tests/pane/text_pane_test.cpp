// The text pane as the user meets it, offscreen: typing shows the Base64 at once in the layout
// and character set chosen, Base64 shows what it holds (an image in its picture, the result's
// field out of the way), a skipped byte is marked in the field, Save hands the text on and only
// for Base64, Copy and Copy as Data URI fill the clipboard, Escape closes and Open brings it back
// as it was; the reading runs off the window thread.
#include "pane/text_pane.h"
#include "resources/ids.h"
#include "support/png.h"
#include "support/qtest_registry.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

namespace {

struct PaneWindow {
  PaneWindow()
      : Pane(nullptr, [this](const std::string& text, const std::string& suffix) {
          SavedText = text;
          SavedSuffix = suffix;
          ++Saves;
        }) {
    Pane.SetFilesHandler([this](std::vector<std::string> paths) { OpenedFiles = std::move(paths); });
    Pane.Open();
  }

  QPlainTextEdit* Text() const {
    return qobject_cast<QPlainTextEdit*>(Pane.GetItem(kPaneText));
  }
  QPlainTextEdit* Result() const {
    return qobject_cast<QPlainTextEdit*>(Pane.GetItem(kPaneResult));
  }
  QString Line(int id) const { return qobject_cast<QLabel*>(Pane.GetItem(id))->text(); }
  QComboBox* Box(int id) const { return qobject_cast<QComboBox*>(Pane.GetItem(id)); }
  QPushButton* Button(int id) const { return qobject_cast<QPushButton*>(Pane.GetItem(id)); }

  // Puts text in the field as a paste would, and waits for its reading to show.
  bool Hold(const QString& text) {
    Text()->setPlainText(text);
    return Settle();
  }
  // The change's message first, then its reading.
  bool Settle() {
    QCoreApplication::sendPostedEvents();
    return QTest::qWaitFor([this] { return !Pane.IsReading(); });
  }

  std::vector<std::string> OpenedFiles;
  std::string SavedText;
  std::string SavedSuffix;
  int Saves = 0;
  TTextPane Pane;
};


} // namespace

class TextPaneTest : public QObject {
  Q_OBJECT

private slots:
  void OpensWithTheKeyboardInItsTextField() {
    PaneWindow window;
    QVERIFY(QTest::qWaitForWindowExposed(window.Pane.GetWidget()));
    QCOMPARE(window.Pane.GetWidget()->windowTitle(), QString("Kestravo Text"));
    QTRY_COMPARE(QApplication::focusWidget(), window.Text());
    QVERIFY(window.Settle());
    QVERIFY(window.Line(kPaneRead).startsWith("Type or paste text"));
    QVERIFY(!window.Button(kPaneSave)->isEnabled());
  }

  // Each key typed gives the Base64 of the text so far; a new layout or character set, at once.
  void TypedTextGivesItsBase64InTheChosenForm() {
    PaneWindow window;
    QTest::keyClicks(window.Text(), "Hi!");
    QVERIFY(window.Settle());
    QTRY_COMPARE(window.Result()->toPlainText(), QString("SGkh\n"));
    QCOMPARE(window.Line(kPaneRead), QString("Plain text: 3 characters"));
    window.Box(kPaneLayout)->setCurrentIndex(4);
    QVERIFY(window.Settle());
    QTRY_COMPARE(window.Result()->toPlainText(), QString("data:text/plain;charset=utf-8;base64,SGkh"));
    window.Box(kPaneCharset)->setCurrentIndex(1);
    QVERIFY(window.Settle());
    QTRY_COMPARE(window.Result()->toPlainText(),
                 QString("data:text/plain;charset=utf-16le;base64,SABpACEA"));
    QVERIFY(!window.Button(kPaneSave)->isEnabled());
    window.Button(kPaneCopy)->click();
    QTRY_COMPARE(QGuiApplication::clipboard()->text(),
                 QString("data:text/plain;charset=utf-16le;base64,SABpACEA"));
  }

  void ImageShowsInItsPictureNamedForScreenReaders() {
    PaneWindow window;
    const QByteArray png = kestravo::test::PngOf(64, 32);
    QVERIFY(window.Hold("data:image/png;base64," + png.toBase64()));
    auto* picture = qobject_cast<QLabel*>(window.Pane.GetItem(kPanePicture));
    QTRY_VERIFY(!picture->pixmap().isNull());
    QVERIFY(picture->isVisible());
    QVERIFY(!window.Result()->isVisible());
    // Scaled to fit by whole times: 64 by 32 in a picture at least twice as large grows.
    QVERIFY(picture->pixmap().width() >= 128);
    QCOMPARE(picture->pixmap().width(), picture->pixmap().height() * 2);
    QCOMPARE(window.Line(kPaneView), QString("64 \u00d7 32 pixels, PNG"));
    QVERIFY(picture->accessibleName().contains("64 \u00d7 32 pixels, PNG"));
    QVERIFY(window.Line(kPaneSha256).startsWith("SHA-256: "));
    QVERIFY(window.Line(kPaneIntegrity).contains("sha256-"));
    // Text again: the picture goes and the field comes back.
    QVERIFY(window.Hold("SGVsbG8="));
    QTRY_VERIFY(window.Result()->isVisible());
    QVERIFY(!picture->isVisible());
    QCOMPARE(window.Result()->toPlainText(), QString("Hello"));
  }

  void SkippedByteIsMarkedInTheTextField() {
    PaneWindow window;
    const QString base64 = QByteArray(90, 'k').toBase64();
    QVERIFY(window.Hold(base64.left(8) + "*" + base64.mid(8)));
    QVERIFY(window.Line(kPaneSkipped).startsWith("Skipped: 1 byte"));
    QList<QTextEdit::ExtraSelection> marks = window.Text()->extraSelections();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks.front().cursor.selectionStart(), 8);
    QCOMPARE(marks.front().cursor.selectedText(), QString("*"));
    QVERIFY(window.Hold(base64));
    QVERIFY(window.Text()->extraSelections().isEmpty());
  }

  // The mark goes by characters: "ü" and "ß" take two bytes each before the "€" Latin-1 lacks.
  void CharacterTheCharacterSetLacksIsMarked() {
    PaneWindow window;
    window.Box(kPaneCharset)->setCurrentIndex(2);
    QVERIFY(window.Hold("Grüße: 5 €"));
    QCOMPARE(window.Line(kPaneHolds), QString("Latin-1 has no \"€\": the text cannot be written in it"));
    const QList<QTextEdit::ExtraSelection> marks = window.Text()->extraSelections();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks.front().cursor.selectionStart(), 9);
    QCOMPARE(marks.front().cursor.selectedText(), QString("€"));
  }

  // Ctrl+S and the button hand the whole text on, with the suffix of what it holds.
  void SaveHandsTheTextOnWithItsSuffix() {
    PaneWindow window;
    const QString text = "data:image/png;base64," + kestravo::test::PngOf(2, 2).toBase64();
    QVERIFY(window.Hold(text));
    QVERIFY(window.Button(kPaneSave)->isEnabled());
    QTest::keyClick(window.Text(), Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(window.Saves, 1);
    QCOMPARE(window.SavedText, text.toStdString());
    QCOMPARE(window.SavedSuffix, std::string("png"));
    window.Button(kPaneCopyDataUri)->click();
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), text);
  }

  void EscapeClosesAndOpenBringsItBackAsItWas() {
    PaneWindow window;
    window.Box(kPaneLayout)->setCurrentIndex(2);
    QVERIFY(window.Hold("Hi!"));
    QTest::keyClick(window.Text(), Qt::Key_Escape);
    QTRY_VERIFY(!window.Pane.GetWidget());
    window.Pane.Open();
    QVERIFY(window.Pane.GetWidget());
    QCOMPARE(window.Text()->toPlainText(), QString("Hi!"));
    QCOMPARE(window.Box(kPaneLayout)->currentIndex(), 2);
    QVERIFY(window.Settle());
    QTRY_COMPARE(window.Result()->toPlainText(), QString("SGkh"));
    // A text given to it takes the place of the one it held.
    window.Pane.OpenWith("V29ybGQ=");
    QVERIFY(window.Pane.GetWidget());
    QVERIFY(window.Settle());
    QTRY_COMPARE(window.Result()->toPlainText(), QString("World"));
  }

  // A text of many megabytes is held by the pane and read on its thread: the field shows its
  // start, read-only, the reading comes later, and Save takes the whole text.
  void LargeTextIsHeldAndReadOffTheWindowThread() {
    PaneWindow window;
    QVERIFY(window.Settle());
    const QByteArray bytes(3 << 20, '\x07');
    const std::string text = "data:application/octet-stream;base64," + bytes.toBase64().toStdString();
    window.Pane.OpenWith(text);
    QCoreApplication::sendPostedEvents();
    QVERIFY(window.Pane.IsReading());
    QVERIFY(window.Text()->isReadOnly());
    QVERIFY(window.Text()->toPlainText().size() < 70 << 10);
    QVERIFY(window.Text()->toPlainText().endsWith("A paste or a drop replaces the text.]"));
    QVERIFY(window.Settle());
    QTRY_COMPARE(window.Line(kPaneView), QString("The first 512 bytes in hex"));
    QCOMPARE(window.Pane.Shown().Bytes->size(), std::size_t(3 << 20));
    window.Button(kPaneSave)->click();
    QTRY_COMPARE(window.Saves, 1);
    QCOMPARE(window.SavedText.size(), text.size());
    // A short text makes the field the user's again.
    window.Pane.OpenWith("SGVsbG8=");
    QVERIFY(!window.Text()->isReadOnly());
    QVERIFY(window.Settle());
    QTRY_COMPARE(window.Result()->toPlainText(), QString("Hello"));
  }

  // Files copied in a file manager and pasted into the field go the way files go, not in as their
  // names.
  void FilesPastedIntoTheFieldGoAsFiles() {
    PaneWindow window;
    QVERIFY(window.Settle());
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile("/tmp/a photo.b64"), QUrl::fromLocalFile("/tmp/note.txt")});
    data->setText("/tmp/a photo.b64\n/tmp/note.txt");
    QGuiApplication::clipboard()->setMimeData(data);
    window.Text()->paste();
    QTRY_COMPARE(window.OpenedFiles.size(), std::size_t(2));
    QCOMPARE(window.OpenedFiles[0], std::string("/tmp/a photo.b64"));
    QCOMPARE(window.OpenedFiles[1], std::string("/tmp/note.txt"));
    QCOMPARE(window.Text()->toPlainText(), QString());
  }

  // A paste into the field too large for it goes to the pane instead.
  void LargePasteIntoTheFieldIsHeld() {
    PaneWindow window;
    QVERIFY(window.Settle());
    const QByteArray text = QByteArray(TTextPane::kFieldMost, '\x01').toBase64();
    QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
    window.Text()->paste();
    QVERIFY(window.Text()->toPlainText().size() < 70 << 10);
    QVERIFY(window.Settle());
    QTRY_COMPARE(window.Line(kPaneRead), QString("Read: Base64 text"));
    QCOMPARE(window.Pane.Shown().Bytes->size(), TTextPane::kFieldMost);
  }
};

KESTRAVO_QTEST(TextPaneTest)
#include "text_pane_test.moc"
