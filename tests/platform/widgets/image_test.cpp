// Images read from bytes in memory for showing: the format and the image's own size, the size it
// is shown at within a box (smaller ones grow by whole times, larger ones shrink, a drawing is
// drawn to fit), and no image for bytes that are none.
#include "platform/widgets/image.h"
#include "support/png.h"
#include "support/qtest_registry.h"

#include <QTest>

namespace {

TImage Read(const QByteArray& bytes, int width, int height) {
  return TImage::Read({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                       static_cast<std::size_t>(bytes.size())},
                      width, height);
}

} // namespace

class ImageTest : public QObject {
  Q_OBJECT

private slots:
  void ImageKeepsItsOwnSizeAndFormat_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("format");
    QTest::newRow("small PNG") << kestravo::test::PngOf(3, 2) << 3 << 2 << "PNG";
    QTest::newRow("PNG larger than the box") << kestravo::test::PngOf(900, 300) << 900 << 300 << "PNG";
    QTest::newRow("SVG") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" "
                                       "height=\"10\"/>")
                         << 30 << 10 << "SVG";
  }

  void ImageKeepsItsOwnSizeAndFormat() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, format);
    const TImage image = Read(bytes, 200, 100);
    QVERIFY(!image.IsNull());
    QCOMPARE(image.Width(), width);
    QCOMPARE(image.Height(), height);
    QCOMPARE(QString::fromStdString(image.Format()), format);
  }

  void BytesThatAreNoImageGiveNone_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("text") << QByteArray("Dear Ann,\n");
    QTest::newRow("a PNG cut short") << kestravo::test::PngOf(20, 20).left(40);
  }

  void BytesThatAreNoImageGiveNone() {
    QFETCH(QByteArray, bytes);
    QVERIFY(Read(bytes, 200, 100).IsNull());
  }
};

KESTRAVO_QTEST(ImageTest)
#include "image_test.moc"
