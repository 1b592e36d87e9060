// Static texts and entry fields bound to a dialog: setting and reading their text within a buffer
// size, carriage returns removed, characters never split, typing limited to what can be stored.
#include "platform/widgets/dialog.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/static.h"
#include "support/qtest_registry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cstring>

namespace {

using enum DialogClass;

// The ids tie this table to the code below: TextDialog binds its controls to 101 and 201, and the
// tests fetch the QLineEdit with GetItem(201). An id changed here has to change there too.
constexpr DialogItem kItems[] = {
    {Frame, 910, "Texts", 10, 10, 200, 60, kFrameTitleBar},
    {Static, 101, "label", 10, 40, 100, 8},
    {EntryField, 201, "field", 10, 20, 180, 10},
};
constexpr DialogTemplate kTemplate{910, kItems};

// Dialog is declared first because Label and Field take its address, and members are constructed
// in the order of declaration and destroyed in reverse. Create runs in the constructor body, when
// both controls are already bound to the dialog.
struct TextDialog {
  TextDialog() : Dialog(nullptr, kTemplate), Label(&Dialog, 101), Field(&Dialog, 201) {
    Dialog.Create();
  }
  TDialog Dialog;
  TStatic Label;
  TEdit Field;
};

// Types characters one key at a time, as a keyboard with these keys would.
void TypeText(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    // The key code is unknown, so the text of the event alone carries the character. A QChar is
    // one UTF-16 unit, so a character outside the basic plane would arrive as two separate key
    // presses.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

} // namespace

class TextControlsTest : public QObject {
  Q_OBJECT

private slots:
  void GetTextCopiesWithinTheBuffer_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("copy");
    QTest::newRow("fits") << QByteArray("*.b64") << 15 << QByteArray("*.b64");
    QTest::newRow("exactly size - 1") << QByteArray("abcd") << 5 << QByteArray("abcd");
    // Size 4 leaves three bytes for text and one for the terminating zero.
    QTest::newRow("cut") << QByteArray("abcdef") << 4 << QByteArray("abc");
    QTest::newRow("size 1") << QByteArray("abc") << 1 << QByteArray("");
    QTest::newRow("empty") << QByteArray("") << 15 << QByteArray("");
    // Both carriage returns go and the line feed stays, so six bytes become four.
    QTest::newRow("carriage returns") << QByteArray("a\rb\r\nc") << 15 << QByteArray("ab\nc");
    // The cut comes first, then the carriage returns go: they take their place in the buffer.
    QTest::newRow("cut then removed") << QByteArray("ab\rcd") << 4 << QByteArray("ab");
    // Two bytes are free beside the terminator, but the second would hold only half of the
    // two-byte character, so it is left out entirely. One byte more, in the next row, lets it in.
    QTest::newRow("no half character") << QByteArray("a\xc3\xa9") << 3 << QByteArray("a");
    QTest::newRow("whole character") << QByteArray("a\xc3\xa9") << 4 << QByteArray("a\xc3\xa9");
  }

  void GetTextCopiesWithinTheBuffer() {
    QFETCH(QByteArray, text);
    QFETCH(int, size);
    QFETCH(QByteArray, copy);
    TextDialog texts;
    texts.Label.SetText(text.constData());
    char buffer[32];
    // The filler makes a stray write visible: buffer[size] must still be 'x' afterwards. The
    // largest size in the rows is 15, so that index stays inside the 32 bytes.
    std::memset(buffer, 'x', sizeof buffer);
    QCOMPARE(texts.Label.GetText(buffer, size), int(copy.size()));
    QCOMPARE(QByteArray(buffer), copy);
    QCOMPARE(buffer[size], 'x'); // nothing past the buffer
  }

  void EntryFieldTextRoundTrips() {
    TextDialog texts;
    char buffer[100];
    texts.Field.GetText(buffer, sizeof buffer);
    QCOMPARE(QByteArray(buffer), QByteArray("field"));
    texts.Field.SetText("/home/a/base64");
    // Reading the widget itself checks SetText without relying on GetText, which is checked next.
    QCOMPARE(static_cast<QLineEdit*>(texts.Dialog.GetItem(201))->text(), QString("/home/a/base64"));
    QCOMPARE(texts.Field.GetText(buffer, sizeof buffer), 14);
    QCOMPARE(QByteArray(buffer), QByteArray("/home/a/base64"));
    QCOMPARE(texts.Field.GetTextLen(), 14);
    texts.Field.SetText("");
    QCOMPARE(texts.Field.GetText(buffer, sizeof buffer), 0);
  }

  void TypingStopsAtTheLimit() {
    TextDialog texts;
    texts.Field.SetTextLimit(14);
    auto* edit = static_cast<QLineEdit*>(texts.Dialog.GetItem(201));
    // The template's text "field" would otherwise use up five of the fourteen bytes.
    edit->clear();
    QTest::keyClicks(edit, "abcdefghijklmnopqrst");
    QCOMPARE(edit->text(), QString("abcdefghijklmn"));
  }

  void LimitCountsBytes() {
    TextDialog texts;
    texts.Field.SetTextLimit(3);
    auto* edit = static_cast<QLineEdit*>(texts.Dialog.GetItem(201));
    edit->clear();
    // Each of the two characters takes two bytes in UTF-8: the first fits in the limit of 3, the
    // second would make four and is refused.
    TypeText(edit, QString::fromUtf8("\xc3\xa9\xc3\xa9"));
    QCOMPARE(edit->text(), QString::fromUtf8("\xc3\xa9"));
    // A limit of 0 lifts the restriction, so both characters join the one already there: three
    // UTF-16 units, six bytes.
    texts.Field.SetTextLimit(0);
    TypeText(edit, QString::fromUtf8("\xc3\xa9\xc3\xa9"));
    QCOMPARE(edit->text().size(), 3);
  }

  void LimitGivenBeforeTheWindowHolds() {
    TDialog dialog(nullptr, kTemplate);
    // The limit is passed before the line edit exists, so it has to be kept and applied when
    // Create makes the widget.
    TEdit field(&dialog, 201, 4);
    dialog.Create();
    auto* edit = static_cast<QLineEdit*>(dialog.GetItem(201));
    edit->clear();
    QTest::keyClicks(edit, "123456");
    QCOMPARE(edit->text(), QString("1234"));
  }

  void NoWindowMeansNoText() {
    TDialog dialog(nullptr, kTemplate);
    TStatic label(&dialog, 101);
    label.SetText("ignored");
    // The buffer starts non-empty to show that GetText writes the terminator even when there is no
    // window to read from.
    char buffer[8] = "x";
    QCOMPARE(label.GetText(buffer, sizeof buffer), 0);
    QCOMPARE(buffer[0], '\0');
  }
};

KESTRAVO_QTEST(TextControlsTest)
#include "text_controls_test.moc"
