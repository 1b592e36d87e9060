// Text pasted or dropped, read before it is decoded: what counts as Base64 text, what is left
// around it, and how the start of other text is shown in a message.
#include "shell/pasted_text.h"
#include "support/qtest_registry.h"

#include <QTest>

#include <string>

// Runs tables of sample texts through ReadPastedText and EscapedStart and compares the results
// byte for byte. QtTest pairs a test with the _data function of the same name and runs it once per
// row; QFETCH finds a column by its name and type, so these have to change together in both
// functions. Texts travel as QByteArray because some rows hold a zero byte or bytes that are not
// valid UTF-8. The macro lets a PastedKind be stored in a column.
Q_DECLARE_METATYPE(PastedKind)

class PastedTextTest : public QObject {
  Q_OBJECT

private slots:
  void KindOfText_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<PastedKind>("kind");
    QTest::addColumn<QByteArray>("decoded"); // the part that is decoded
    QTest::addColumn<QByteArray>("mediaType");
    using enum PastedKind;
    QTest::newRow("nothing") << QByteArray() << Empty << QByteArray() << QByteArray();
    QTest::newRow("blanks and line ends") << QByteArray(" \t\r\n \n") << Empty << QByteArray() << QByteArray();
    QTest::newRow("one group") << QByteArray("QUJD") << Base64 << QByteArray("QUJD") << QByteArray();
    QTest::newRow("line ends around, as a selection has them")
        << QByteArray("\n  S2VzdHJhdm8=\r\n") << Base64 << QByteArray("S2VzdHJhdm8=") << QByteArray();
    QTest::newRow("MIME lines") << QByteArray("QUJD\r\nREVG\r\n") << Base64
                                << QByteArray("QUJD\r\nREVG") << QByteArray();
    QTest::newRow("blanks between groups, as an indented mail has them")
        << QByteArray("QUJD REVG\n\tR0hJ") << Base64 << QByteArray("QUJD REVG\n\tR0hJ") << QByteArray();
    QTest::newRow("a word of five letters") << QByteArray("Hello") << NotBase64 << QByteArray() << QByteArray();
    QTest::newRow("prose") << QByteArray("Dear Ann, see you.") << NotBase64 << QByteArray() << QByteArray();
    // Wrapped Base64 goes whole to the decoder, which reads what wraps it.
    QTest::newRow("quoted, as in JSON") << QByteArray("\"QUJD\"") << Wrapped << QByteArray("\"QUJD\"") << QByteArray();
    QTest::newRow("PEM block") << QByteArray("-----BEGIN CERTIFICATE-----\r\nQUJD\r\n-----END CERTIFICATE-----\r\n") << Wrapped << QByteArray("-----BEGIN CERTIFICATE-----\r\nQUJD\r\n-----END CERTIFICATE-----") << QByteArray();
    QTest::newRow("damaged in quotes") << QByteArray("\"QUJDQ\"") << NotBase64 << QByteArray() << QByteArray();
    QTest::newRow("URL alphabet") << QByteArray("a-_b") << NotBase64 << QByteArray() << QByteArray();
    QTest::newRow("three symbols") << QByteArray("QUJ") << NotBase64 << QByteArray() << QByteArray();
    QTest::newRow("data URI") << QByteArray("data:image/png;base64,QUJD") << DataUri
                              << QByteArray("QUJD") << QByteArray("image/png");
    QTest::newRow("data URI with a parameter, in capitals, among line ends")
        << QByteArray("\r\n DATA:Text/CSV;charset=utf-8;BASE64,QUJD\n") << DataUri
        << QByteArray("QUJD") << QByteArray("text/csv");
    QTest::newRow("data URI that names no type") << QByteArray("data:;base64,QUJD") << DataUri
                                                 << QByteArray("QUJD") << QByteArray();
    QTest::newRow("data URI of text, not Base64")
        << QByteArray("data:text/plain,Hello") << DataUriNotBase64 << QByteArray() << QByteArray();
    QTest::newRow("data URI whose payload is not Base64")
        << QByteArray("data:image/png;base64,%89PNG") << NotBase64 << QByteArray() << QByteArray();
    QTest::newRow("data URI with nothing after its header")
        << QByteArray("data:image/png;base64,") << NotBase64 << QByteArray() << QByteArray();
  }

  void KindOfText() {
    QFETCH(QByteArray, text);
    QFETCH(PastedKind, kind);
    QFETCH(QByteArray, decoded);
    QFETCH(QByteArray, mediaType);
    const PastedText pasted = ReadPastedText(std::string_view(text.constData(), text.size()));
    QCOMPARE(pasted.Kind, kind);
    // For the other kinds the decoded column is not compared, while the media type below is
    // checked for every row.
    if (kind == PastedKind::Base64 || kind == PastedKind::DataUri)
      QCOMPARE(QByteArray(pasted.Base64.data(), pasted.Base64.size()), decoded);
    QCOMPARE(QByteArray::fromStdString(pasted.MediaType), mediaType);
  }

  void StartShownEscaped_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("short, as it is") << QByteArray("Hello") << 40 << QByteArray("Hello");
    // The dots come on top of the count: five characters are kept and the result is eight long.
    QTest::newRow("cut after count characters")
        << QByteArray("abcdefgh") << 5 << QByteArray("abcde...");
    QTest::newRow("line ends and tabs") << QByteArray("a\r\nb\tc") << 40
                                        << QByteArray("a\\r\\nb\\tc");
    // Doubling keeps the result unambiguous: a typed backslash and n show as \\n, a real line end
    // as \n.
    QTest::newRow("a backslash is doubled") << QByteArray("C:\\x") << 40
                                            << QByteArray("C:\\\\x");
    QTest::newRow("terminal escape") << QByteArray("\x1b[31mred") << 40
                                     << QByteArray("\\x1B[31mred");
    QTest::newRow("letters of other scripts, whole")
        << QByteArray("caf\xc3\xa9 \xe2\x82\xac") << 40 << QByteArray("caf\xc3\xa9 \xe2\x82\xac");
    // The count is in characters, not bytes: two of these take four of the six bytes, and the cut
    // never falls inside one.
    QTest::newRow("a character counts once") << QByteArray("\xc3\xa9\xc3\xa9\xc3\xa9") << 2
                                             << QByteArray("\xc3\xa9\xc3\xa9...");
    QTest::newRow("bytes of no character") << QByteArray("\xff\xd8\xff\xe0", 4) << 40
                                           << QByteArray("\\xFF\\xD8\\xFF\\xE0");
    // E2 82 begins a three-byte character whose last byte is absent, so each byte is escaped by
    // itself.
    QTest::newRow("a character cut off at the end")
        << QByteArray("ab\xe2\x82") << 40 << QByteArray("ab\\xE2\\x82");
    // E2 80 AE is valid UTF-8 for U+202E, which would make the rest display reversed, so it is
    // escaped as a code point, not as three bytes.
    QTest::newRow("a right-to-left override") << QByteArray("abc\xe2\x80\xaetxt.exe") << 40
                                               << QByteArray("abc\\u202Etxt.exe");
    // The explicit length 3 is needed: without it QByteArray would stop at the zero and hold only
    // "a".
    QTest::newRow("a zero byte") << QByteArray("a\0b", 3) << 40 << QByteArray("a\\x00b");
  }

  void StartShownEscaped() {
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QFETCH(QByteArray, shown);
    const std::string result =
        EscapedStart(std::string_view(text.constData(), text.size()), std::size_t(count));
    QCOMPARE(QByteArray::fromStdString(result), shown);
  }
};

KESTRAVO_QTEST(PastedTextTest)
#include "pasted_text_test.moc"
