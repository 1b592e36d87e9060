// What the text pane makes of a text: Base64 and data URIs decoded with what they hold (type,
// image, text or hex, digests, what was skipped and where), plain text encoded in every layout and
// character set, and the digests themselves against Qt's.
#include "pane/pane_reading.h"
#include "pane/sha256.h"
#include "support/png.h"
#include "support/qtest_registry.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTest>

#include <string>

namespace {

std::string Utf8(const QString& text) {
  return text.toStdString();
}

PaneReading Read(const std::string& text, PaneLayout layout = PaneLayout::MimeLines,
                 PaneCharset charset = PaneCharset::Utf8) {
  PaneRequest request;
  request.Text = std::make_shared<const std::string>(text);
  request.Layout = layout;
  request.Charset = charset;
  request.FitWidth = 200;
  request.FitHeight = 100;
  return ReadForPane(request, [] { return true; });
}


std::string Sha256Hex(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

} // namespace

Q_DECLARE_METATYPE(PaneLayout)
Q_DECLARE_METATYPE(PaneCharset)

class PaneReadingTest : public QObject {
  Q_OBJECT

private slots:
  // Every length around the block and padding edges, against Qt's SHA-256.
  void Sha256MatchesQtAtEveryLength() {
    QRandomGenerator random(29);
    for (int length = 0; length <= 200; ++length) {
      QByteArray bytes(length, '\0');
      for (char& byte : bytes)
        byte = char(random.bounded(256));
      const Sha256Digest digest = Sha256(
          {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(length)});
      QCOMPARE(HexDigest(digest), Sha256Hex(bytes));
    }
  }

  void IntegrityFormIsBase64OfTheDigest() {
    const std::string abc = "abc";
    const Sha256Digest digest =
        Sha256({reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size()});
    QCOMPARE(IntegrityDigest(digest), std::string("sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="));
  }

  void PngDataUriShowsItsImageTypeSizeAndDigest() {
    const QByteArray png = kestravo::test::PngOf(40, 20);
    const PaneReading reading = Read("data:image/png;base64," + png.toBase64().toStdString());
    QCOMPARE(int(reading.Shows), int(PaneReading::Kind::Decoded));
    QCOMPARE(reading.Read, std::string("Read: a data URI of type image/png"));
    QVERIFY2(reading.Holds.find("PNG") != std::string::npos, reading.Holds.c_str());
    QVERIFY(reading.Holds.find("(image/png)") != std::string::npos);
    QCOMPARE(int(reading.ShownAs), int(PaneReading::Form::Image));
    QCOMPARE(reading.Image.Width(), 40);
    QCOMPARE(reading.Image.Height(), 20);
    QCOMPARE(reading.View, std::string("40 \u00d7 20 pixels, PNG"));
    QCOMPARE(reading.Sha256, "SHA-256: " + Sha256Hex(png));
    QCOMPARE(reading.Integrity,
             "Subresource Integrity: sha256-" +
                 QCryptographicHash::hash(png, QCryptographicHash::Sha256).toBase64().toStdString());
    QCOMPARE(reading.SaveSuffix, std::string("png"));
    QVERIFY(reading.Skipped.empty());
    QVERIFY(!reading.MarkAt);
    QCOMPARE(DataUriOf(reading), "data:image/png;base64," + png.toBase64().toStdString());
    QVERIFY(CopyTextOf(reading).empty());
  }

  // Bare Base64 of an image is known by its content; an SVG drawing reads too.
  void BareBase64OfADrawingShowsAsAnImage() {
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" "
                           "height=\"50\"><rect width=\"100\" height=\"50\" fill=\"blue\"/></svg>";
    const PaneReading reading = Read(svg.toBase64().toStdString());
    QCOMPARE(reading.Read, std::string("Read: Base64 text"));
    QCOMPARE(int(reading.ShownAs), int(PaneReading::Form::Image));
    QCOMPARE(reading.View, std::string("100 \u00d7 50 pixels, SVG"));
    QCOMPARE(reading.SaveSuffix, std::string("svg"));
  }

  void DecodedContentShowsAsTextOrHex_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("shown");
    using Form = PaneReading::Form;
    QTest::newRow("UTF-8") << QByteArray("Grüße\r\n") << int(Form::Utf8Text)
                           << "Text (UTF-8)" << QString("Grüße\r\n");
    QTest::newRow("Latin-1") << QByteArray("Gr\xfc\xdf" "e") << int(Form::Latin1Text)
                             << "Text (Latin-1)" << QString("Grüße");
    QTest::newRow("binary") << QByteArray("\x89PNX\x00\x01\x02\x03\x04", 9) << int(Form::Hex)
                            << "In hex"
                            << QString("0000  89 50 4e 58 00 01 02 03  .PNX....\n"
                                       "0008  04                       .\n");
    QTest::newRow("control characters are no text")
        << QByteArray("ab\x1b[31m") << int(Form::Hex) << "In hex"
        << QString("0000  61 62 1b 5b 33 31 6d     ab.[31m\n");
  }

  void DecodedContentShowsAsTextOrHex() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, form);
    QFETCH(QString, view);
    QFETCH(QString, shown);
    const PaneReading reading = Read(bytes.toBase64().toStdString());
    QCOMPARE(int(reading.ShownAs), form);
    QCOMPARE(reading.View, Utf8(view));
    QCOMPARE(reading.Shown, Utf8(shown));
    QCOMPARE(reading.Sha256, "SHA-256: " + Sha256Hex(bytes));
  }

  // More than the view holds shows its start; a save or a copy still takes it all.
  void LongBinaryShowsItsStartInHex() {
    const QByteArray bytes(2000, '\x01');
    const PaneReading reading = Read(bytes.toBase64().toStdString());
    QCOMPARE(reading.View, std::string("The first 512 bytes in hex"));
    QCOMPARE(std::count(reading.Shown.begin(), reading.Shown.end(), '\n'), 64);
    QCOMPARE(reading.Bytes->size(), std::size_t(2000));
  }

  // The stray byte's offset in the text, as typed, marks the field.
  void SkippedBytesAreToldAndTheFirstMarked() {
    const std::string sentence = "Hello, world! Hello, world! Hello!";
    const std::string text = QByteArray::fromStdString(sentence).toBase64().toStdString();
    const std::string damaged = "  " + text.substr(0, 8) + "*" + text.substr(8) + "  ";
    const PaneReading reading = Read(damaged);
    QCOMPARE(int(reading.Shows), int(PaneReading::Kind::Decoded));
    QCOMPARE(reading.Shown, sentence);
    QVERIFY2(reading.Skipped.starts_with("Skipped: 1 byte"), reading.Skipped.c_str());
    QVERIFY(reading.MarkAt);
    QCOMPARE(*reading.MarkAt, std::size_t(10));
  }

  // What wraps the Base64 is told as the codec tells it.
  void WrappersAreReadAndTold_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("read");
    const QByteArray body = QByteArray("certificate bytes").toBase64();
    QTest::newRow("PEM") << "-----BEGIN CERTIFICATE-----\n" + body + "\n-----END CERTIFICATE-----\n"
                         << "Read: 1 PEM block: CERTIFICATE";
    QTest::newRow("in quotes") << "\"" + body + "\"" << "";
    QTest::newRow("JSON member") << "\"key\": \"" + body + "\"" << "";
  }

  void WrappersAreReadAndTold() {
    QFETCH(QByteArray, text);
    QFETCH(QString, read);
    const PaneReading reading = Read(text.toStdString());
    QCOMPARE(int(reading.Shows), int(PaneReading::Kind::Decoded));
    QCOMPARE(reading.Shown, std::string("certificate bytes"));
    if (!read.isEmpty()) QCOMPARE(QString::fromStdString(reading.Read), read);
  }

  void UrlAlphabetIsReadAndTold() {
    const PaneReading reading = Read("R3LDvMOfZSwgMSsxPjI_");
    QCOMPARE(reading.Read, std::string("Read: Base64 in the URL alphabet"));
    QCOMPARE(reading.Shown, std::string("Grüße, 1+1>2?"));
  }

  void PlainTextGivesItsBase64_data() {
    QTest::addColumn<PaneLayout>("layout");
    QTest::addColumn<PaneCharset>("charset");
    QTest::addColumn<QByteArray>("base64");
    using enum PaneLayout;
    using enum PaneCharset;
    QTest::newRow("MIME, UTF-8") << MimeLines << Utf8 << QByteArray("R3LDvMOfZSwgMSsxPjI/\r\n");
    QTest::newRow("LF, UTF-8") << LfLines << Utf8 << QByteArray("R3LDvMOfZSwgMSsxPjI/\n");
    QTest::newRow("one line, UTF-8") << OneLine << Utf8 << QByteArray("R3LDvMOfZSwgMSsxPjI/");
    QTest::newRow("URL, UTF-8") << UrlAlphabet << Utf8 << QByteArray("R3LDvMOfZSwgMSsxPjI_");
    QTest::newRow("data URI, UTF-8")
        << DataUri << Utf8 << QByteArray("data:text/plain;charset=utf-8;base64,R3LDvMOfZSwgMSsxPjI/");
    QTest::newRow("one line, UTF-16LE")
        << OneLine << Utf16Le << QByteArray("RwByAPwA3wBlACwAIAAxACsAMQA+ADIAPwA=");
    QTest::newRow("URL, UTF-16LE")
        << UrlAlphabet << Utf16Le << QByteArray("RwByAPwA3wBlACwAIAAxACsAMQA-ADIAPwA=");
    QTest::newRow("data URI, UTF-16LE")
        << DataUri << Utf16Le
        << QByteArray("data:text/plain;charset=utf-16le;base64,RwByAPwA3wBlACwAIAAxACsAMQA+ADIAPwA=");
    QTest::newRow("MIME, Latin-1") << MimeLines << Latin1 << QByteArray("R3L832UsIDErMT4yPw==\r\n");
    QTest::newRow("data URI, Latin-1")
        << DataUri << Latin1 << QByteArray("data:text/plain;charset=iso-8859-1;base64,R3L832UsIDErMT4yPw==");
  }

  void PlainTextGivesItsBase64() {
    QFETCH(PaneLayout, layout);
    QFETCH(PaneCharset, charset);
    QFETCH(QByteArray, base64);
    const PaneReading reading = Read("Grüße, 1+1>2?", layout, charset);
    QCOMPARE(int(reading.Shows), int(PaneReading::Kind::Encoded));
    QCOMPARE(reading.Read, std::string("Plain text: 13 characters"));
    QCOMPARE(reading.Shown, base64.toStdString());
    QCOMPARE(CopyTextOf(reading), base64.toStdString());
    QCOMPARE(reading.Sha256, "SHA-256: " + Sha256Hex(QByteArray::fromStdString(*reading.Bytes)));
  }

  // Lines of 76 characters, each ended, the last shorter one too.
  void MimeLinesAreWrapped() {
    const PaneReading reading = Read("The quick brown fox jumps over the lazy dog. "
                                     "The quick brown fox jumps over the lazy dog. "
                                     "The quick brown fox!");
    QCOMPARE(reading.Shown.substr(76, 2), std::string("\r\n"));
    QCOMPARE(reading.Shown.size(), std::size_t(76 + 2 + 72 + 2));
  }

  // A character outside Latin-1 is named and marked where it stands, by its bytes in the text.
  void LatinOneRefusesWhatItLacks() {
    const PaneReading reading = Read("Preis: 5 €, bar", PaneLayout::OneLine, PaneCharset::Latin1);
    QCOMPARE(int(reading.Shows), int(PaneReading::Kind::NotEncoded));
    QCOMPARE(reading.Holds, std::string("Latin-1 has no \"€\": the text cannot be written in it"));
    QVERIFY(reading.MarkAt);
    QCOMPARE(*reading.MarkAt, std::size_t(9));
    QCOMPARE(reading.MarkLength, std::size_t(3));
    QVERIFY(reading.Shown.empty());
  }

  // Characters beyond the first plane take two UTF-16 units.
  void Utf16KeepsCharactersBeyondTheFirstPlane() {
    const PaneReading reading = Read("a\U0001F600", PaneLayout::OneLine, PaneCharset::Utf16Le);
    QCOMPARE(reading.Shown, QByteArray("a\x00\x3d\xd8\x00\xde", 6).toBase64().toStdString());
  }

  // Prose is encoded even where most of it is letters: its words are not whole groups.
  void ProseIsTextToEncode_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("a word") << "Hello";
    QTest::newRow("words of four") << "Dear Anne, fine.";
    QTest::newRow("a sentence") << "The quick brown fox jumps over the lazy dog and runs away";
  }

  void ProseIsTextToEncode() {
    QFETCH(QString, text);
    QCOMPARE(int(Read(text.toStdString()).Shows), int(PaneReading::Kind::Encoded));
  }

  void BlankTextShowsNothing() {
    QCOMPARE(int(Read(" \r\n\t").Shows), int(PaneReading::Kind::Empty));
  }

  // A text no longer wanted gives no reading to show.
  void ReadingGivesUpWhenNoLongerWanted() {
    PaneRequest request;
    request.Text = std::make_shared<const std::string>(QByteArray(4096, 'A').toBase64().toStdString());
    const PaneReading reading = ReadForPane(request, [] { return false; });
    QVERIFY(reading.Sha256.empty());
    QVERIFY(!reading.Bytes);
  }
};

KESTRAVO_QTEST(PaneReadingTest)
#include "pane_reading_test.moc"
