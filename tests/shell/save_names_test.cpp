// The name that the save dialog of a conversion starts with, and the extension it gives a name
// typed without one: from the stored Base64 pattern when encoding, from what the decoded start
// of the input shows when decoding. Real files; the decoding is the codec's own.
#include "shell/save_names.h"
#include "support/qtest_registry.h"
#include "support/trace_reader.h"
#include "tests/support/file_dialog_view.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kestravo::test;

namespace {

const QByteArray kJpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
const QByteArray kPng("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR\x00\x00\x00\x01\x00\x00\x00\x01"
                      "\x08\x02\x00\x00\x00",
                      29);

DialogSettings Stored(const char* pattern) {
  DialogSettings settings;
  settings.Base64Pattern = pattern;
  return settings;
}

} // namespace

class SaveNamesTest : public QObject {
  Q_OBJECT

private slots:
  void DecodingNamesTheKindOfTheContent_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::newRow("JPEG") << "photo.b64" << MimeBase64(kJpeg) << "photo.jpg"
                          << "jpg";
    QTest::newRow("PNG") << "photo.b64" << MimeBase64(kPng) << "photo.png"
                         << "png";
    QTest::newRow("PDF") << "report.b64" << MimeBase64("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n")
                         << "report.pdf"
                         << "pdf";
    QTest::newRow("ZIP") << "a.b64"
                         << MimeBase64(QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10) +
                                       QByteArray(40, 'z'))
                         << "a.zip"
                         << "zip";
    QTest::newRow("plain text") << "notes.b64" << MimeBase64("Dear all,\nthe meeting is on.\n")
                                << "notes.txt"
                                << "txt";
    QTest::newRow("no known kind")
        << "photo.b64" << MimeBase64("\x01\x02\x03\x04\x05\x06") << "photo"
        << "";
    QTest::newRow("empty") << "photo.b64" << QByteArray() << "photo"
                           << "";
    QTest::newRow("not Base64 at all") << "photo.b64" << QByteArray("\x00\x01\x02", 3) << "photo"
                                       << "";
    // The text as the codec takes it: LF line ends, blanks and tabs between the symbols.
    QByteArray loose = kPng.toBase64();
    loose.insert(20, "\n\t ");
    loose.insert(8, "  ");
    QTest::newRow("loose text") << "photo.b64"
                                << " \n" + loose + "\n"
                                << "photo.png"
                                << "png";
    QTest::newRow("two dots") << "PIC.2.b64" << MimeBase64(kJpeg) << "PIC.2.jpg"
                              << "jpg";
    QTest::newRow("no extension") << "photo" << MimeBase64(kJpeg) << "photo.jpg"
                                  << "jpg";
    // The input's own name is not offered: a quick Enter would replace it.
    QTest::newRow("the input's own name") << "README" << MimeBase64("\x01\x02\x03\x04") << ""
                                          << "";
    // What wraps the Base64 names the file: a PEM certificate or key gives .der, a uuencode -m
    // text the last part of its own name, made safe.
    QTest::newRow("PEM certificate")
        << "cert.pem"
        << "Subject: CN=x\n-----BEGIN CERTIFICATE-----\n" + MimeBase64(kJpeg) +
               "-----END CERTIFICATE-----\n"
        << "cert.der"
        << "der";
    QTest::newRow("uuencode -m") << "photo.uu"
                                 << "begin-base64 644 ../x/\xE2\x80\xAEphoto.jpg\n" +
                                        kJpeg.toBase64() + "\n====\n"
                                 << "photo.jpg"
                                 << "jpg";
    // Only the start is decoded, so a large input costs no more than a small one.
    QTest::newRow("large") << "big.b64" << MimeBase64(kPng + QByteArray(1 << 20, '\x07'))
                           << "big.png"
                           << "png";
  }

  void DecodingNamesTheKindOfTheContent() {
    QFETCH(QString, input);
    QFETCH(QByteArray, text);
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QTemporaryDir dir;
    MakeFile(dir.filePath(input), text);
    // Looking at the start traces nothing: only a job's codec object does.
    TraceReader trace;
    QVERIFY(trace.IsOpen());
    trace.Drain();
    const SaveName offer =
        OfferSaveName(Conversion::Decode, Path(dir.filePath(input)), Stored("*.b64"));
    QCOMPARE(QString::fromStdString(offer.Name), name);
    QCOMPARE(QString::fromStdString(offer.Extension), extension);
    QCOMPARE(trace.Drain().size(), std::size_t{0});
  }

  void EncodingNamesTheStoredBase64Extension_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("pattern"); // empty: none stored
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::newRow("stored *.b64") << "photo.jpg"
                                  << "*.b64"
                                  << "photo.b64"
                                  << "b64";
    QTest::newRow("stored *.txt") << "photo.jpg"
                                  << "*.txt"
                                  << "photo.txt"
                                  << "txt";
    QTest::newRow("several patterns") << "photo.jpg"
                                      << "*.B64;*.txt"
                                      << "photo.B64"
                                      << "B64";
    QTest::newRow("none stored") << "photo.jpg"
                                 << ""
                                 << "photo.b64"
                                 << "b64";
    QTest::newRow("no plain extension") << "photo.jpg"
                                        << "*.*"
                                        << "photo.b64"
                                        << "b64";
    QTest::newRow("bare extension") << "photo.jpg"
                                    << "b64"
                                    << "photo.b64"
                                    << "b64";
    QTest::newRow("blank-separated, the first") << "photo.jpg"
                                                << "*.txt *.b64"
                                                << "photo.txt"
                                                << "txt";
    QTest::newRow("no dot") << "photo.jpg"
                            << "*"
                            << "photo.b64"
                            << "b64";
    QTest::newRow("input without extension") << "README"
                                             << "*.b64"
                                             << "README.b64"
                                             << "b64";
    QTest::newRow("name that is only an extension") << ".profile"
                                                    << "*.b64"
                                                    << ".profile.b64"
                                                    << "b64";
    QTest::newRow("the input's own name") << "data.b64"
                                          << "*.b64"
                                          << ""
                                          << "b64";
  }

  void EncodingNamesTheStoredBase64Extension() {
    QFETCH(QString, input);
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QTemporaryDir dir;
    // Its content plays no part: this one would decode to a JPEG.
    MakeFile(dir.filePath(input), MimeBase64(kJpeg));
    const SaveName offer =
        OfferSaveName(Conversion::Encode, Path(dir.filePath(input)), Stored(qPrintable(pattern)));
    QCOMPARE(QString::fromStdString(offer.Name), name);
    QCOMPARE(QString::fromStdString(offer.Extension), extension);
  }

  // A named pipe is left to the job: looking at its content would take bytes from the job, or
  // wait for a writer that never comes.
  void DecodingLeavesAPipeToTheJob() {
    QTemporaryDir dir;
    const QString pipe = dir.filePath("photo.b64");
    QCOMPARE(mkfifo(qPrintable(pipe), 0600), 0);
    // Both ends open, with text waiting in the pipe.
    const int fd = open(qPrintable(pipe), O_RDWR | O_NONBLOCK);
    QVERIFY(fd >= 0);
    const QByteArray text = MimeBase64(kJpeg);
    QCOMPARE(write(fd, text.data(), text.size()), ssize_t(text.size()));
    const SaveName offer = OfferSaveName(Conversion::Decode, Path(pipe), Stored("*.b64"));
    QCOMPARE(QString::fromStdString(offer.Name), QString("photo"));
    QCOMPARE(QString::fromStdString(offer.Extension), QString());
    QByteArray left(text.size() + 1, '\0');
    QCOMPARE(read(fd, left.data(), left.size()), ssize_t(text.size()));
    close(fd);
  }
};

KESTRAVO_QTEST(SaveNamesTest)
#include "save_names_test.moc"
