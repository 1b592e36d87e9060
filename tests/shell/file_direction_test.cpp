// Which way a dropped file, or one named on the command line, is converted: by its name against
// the stored Base64 pattern, else by whether it starts with Base64 text.
#include "shell/file_direction.h"
#include "support/qtest_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr char kJpegStart[] = "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01";

// MIME Base64 lines of 76 characters, CR LF ended, as many as make more than `size` bytes.
std::string Base64Lines(std::size_t size) {
  const std::string line = std::string(76, 'Q') + "\r\n";
  std::string text;
  while (text.size() <= size)
    text += line;
  return text;
}

bool Write(const QString& path, const std::string& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) &&
         file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

} // namespace

Q_DECLARE_METATYPE(Conversion)

class FileDirectionTest : public QObject {
  Q_OBJECT

private slots:
  void NameOrBase64ContentMeansDecode_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("wholeFile");
    QTest::addColumn<Conversion>("expected");
    using enum Conversion;
    const QByteArray jpeg(kJpegStart, sizeof kJpegStart - 1);
    QTest::newRow("name matches, binary inside") << "photo.b64"
                                                 << "*.b64" << jpeg << true << Decode;
    QTest::newRow("case does not count") << "PHOTO.B64"
                                         << "*.b64" << jpeg << true << Decode;
    QTest::newRow("second pattern") << "photo.base64"
                                    << "*.b64 *.base64" << jpeg << true << Decode;
    // Text with a blank is no Base64 text: only the name can tell, whichever way the patterns
    // stand apart.
    QTest::newRow("semicolon-separated patterns")
        << "mail.b64"
        << "*.b64;*.txt" << QByteArray("QUJD QQ==\r\n") << true << Decode;
    QTest::newRow("a bare extension") << "photo.b64"
                                      << "b64" << jpeg << true << Decode;
    QTest::newRow("binary") << "photo.jpg"
                            << "*.b64" << jpeg << true << Encode;
    QTest::newRow("Base64 text, CR LF")
        << "mail.txt"
        << "*.b64" << QByteArray("QUJD\r\nQQ==\r\n") << true << Decode;
    QTest::newRow("Base64 text, LF, no pattern")
        << "mail"
        << "" << QByteArray("QUJD\nQQ==\n") << true << Decode;
    QTest::newRow("start of a longer text")
        << "big.dat"
        << "*.b64" << QByteArray(Base64Lines(4000).substr(0, 4096).c_str()) << false << Decode;
    QTest::newRow("groups cut short in a whole file")
        << "words"
        << "*.b64" << QByteArray("apple\nbanana\n") << true << Encode;
    QTest::newRow("data URI") << "photo.txt"
                              << "*.b64" << QByteArray("data:image/png;base64,iVBORw0K\n") << true
                              << Decode;
    QTest::newRow("data URI of text") << "note.txt"
                                      << "*.b64" << QByteArray("data:text/plain,hello") << true
                                      << Encode;
    QTest::newRow("prose") << "notes.txt"
                           << "*.b64" << QByteArray("Dear Ann,\nhow are you\n") << true << Encode;
    QTest::newRow("PEM armour") << "cert.pem"
                                << "*.b64" << QByteArray("-----BEGIN CERTIFICATE-----\nQUJD\n")
                                << true << Decode;
    QTest::newRow("uuencode -m") << "photo.uu"
                                 << "*.b64" << QByteArray("begin-base64 644 photo.jpg\nQUJD\n====\n")
                                 << true << Decode;
    QTest::newRow("line ends only") << "blank"
                                    << "*.b64" << QByteArray("\r\n\r\n") << true << Encode;
    QTest::newRow("empty file") << "empty"
                                << "*.b64" << QByteArray() << true << Encode;
    QTest::newRow("pattern of wildcards") << "photo.jpg"
                                          << "*.*" << jpeg << true << Encode;
    QTest::newRow("pattern of a star") << "photo.jpg"
                                       << "*" << jpeg << true << Encode;
  }

  void NameOrBase64ContentMeansDecode() {
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(QByteArray, head);
    QFETCH(bool, wholeFile);
    QFETCH(Conversion, expected);
    const std::string nameText = name.toStdString();
    const std::string patternText = pattern.toStdString();
    QCOMPARE(ChooseDirection(nameText, patternText, std::string_view(head.data(), head.size()),
                             wholeFile),
             expected);
  }

  // Only the first 4 KiB count: a Base64 file with a damaged tail is still decoded, and a file
  // whose start is binary is encoded whatever follows.
  void LooksAtTheStartOfARealFile() {
    QTemporaryDir dir;
    const std::string text = Base64Lines(8192);
    QVERIFY(Write(dir.filePath("damaged.dat"), text.substr(0, kFileHeadSize) + "\x01\x02 tail"));
    QVERIFY(
        Write(dir.filePath("binary.dat"), std::string(kJpegStart, sizeof kJpegStart - 1) + text));
    Conversion direction = Conversion::Encode;
    int error = 0;
    QVERIFY(
        ChooseDirectionOf(dir.filePath("damaged.dat").toStdString(), "*.b64", direction, error));
    QCOMPARE(direction, Conversion::Decode);
    QVERIFY(ChooseDirectionOf(dir.filePath("binary.dat").toStdString(), "*.b64", direction, error));
    QCOMPARE(direction, Conversion::Encode);
  }

  void FileThatCannotBeReadSaysWhy() {
    QTemporaryDir dir;
    Conversion direction = Conversion::Encode;
    int error = 0;
    QVERIFY(
        !ChooseDirectionOf(dir.filePath("missing.b64").toStdString(), "*.b64", direction, error));
    QCOMPARE(error, ENOENT);
    QVERIFY(!ChooseDirectionOf(dir.path().toStdString(), "*.b64", direction, error));
    QCOMPARE(error, EISDIR);
  }

  // A named pipe belongs to its conversion: choosing neither reads its bytes nor opens it, so
  // a writer that waits for a reader goes on waiting for the job's.
  void NamedPipeIsNotOpened() {
    QTemporaryDir dir;
    const std::string fifo = dir.filePath("stream").toStdString();
    QCOMPARE(mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> opened{false};
    std::thread writer([&] {
      const int fd = open(fifo.c_str(), O_WRONLY);
      opened = true;
      if (fd >= 0) close(fd);
    });
    Conversion direction = Conversion::Decode;
    int error = 0;
    const bool chosen = ChooseDirectionOf(fifo, "*.b64", direction, error);
    QTest::qWait(100);
    const bool writerWent = opened;
    // Lets the writer go.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    writer.join();
    if (reader >= 0) close(reader);
    QVERIFY(chosen);
    QCOMPARE(direction, Conversion::Encode);
    QVERIFY(!writerWent);
  }
};

KESTRAVO_QTEST(FileDirectionTest)
#include "file_direction_test.moc"
