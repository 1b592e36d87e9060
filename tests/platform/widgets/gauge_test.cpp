// The gauge: clamping, ranges, labels, repaints only on change, painting, and SetValue from
// another thread while the window thread is busy.
#include "platform/widgets/frame_window.h"
#include "platform/widgets/gauge.h"
#include "support/qtest_registry.h"
#include "tests/support/pixels.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

using namespace kestravo::test;

namespace {

// A shown window holding one gauge, 200 by 20 pixels.
struct GaugeWindow {
  // The gauge takes the frame as its parent, so Frame has to be built first. At x 40 and 200 wide
  // it ends at 240, inside the frame's 300.
  GaugeWindow() : Frame(nullptr, "Gauge"), Gauge(new TGauge(&Frame, "%d%", 1000, 40, 30, 200, 20)) {
    Frame.SetWindowPos(0, 0, 0, 300, 100, 0);
    Frame.Create();
    Frame.Show();
  }

  // Waits until painting has settled and gives the count of paints so far.
  int SettledPaints() {
    // There are two waits: up to five seconds for the first paint, then until two readings 30 ms
    // apart agree. If nothing is ever painted the result is 0, which a caller can check for.
    QElapsedTimer clock;
    clock.start();
    while (Gauge->GetPaintCount() == 0 && clock.elapsed() < 5000)
      QTest::qWait(10);
    // No paint count is -1, so the loop below runs at least once.
    int count = -1;
    while (count != Gauge->GetPaintCount()) {
      count = Gauge->GetPaintCount();
      QTest::qWait(30);
    }
    return count;
  }

  // Members are built in the order they are declared, so Frame must stay above Gauge, whose
  // constructor call takes its address.
  TFrameWindow Frame;
  TGauge* Gauge; // owned by Frame
};

} // namespace

// Tests of values and labels use a frame that is never created, as the gauge keeps its value
// without a window. Tests of painting use GaugeWindow and take a settled paint count first, so
// that the paints of opening the window are not counted as theirs.
class GaugeTest : public QObject {
  Q_OBJECT

private slots:
  // The label follows the clamped value, not the one passed in: 150 is kept as 100 and reads 100%.
  void ValueIsClampedToTheRange_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("label");
    QTest::newRow("above") << 150 << 100 << "100%";
    QTest::newRow("below") << -5 << 0 << "0%";
    QTest::newRow("inside") << 7 << 7 << "7%";
    QTest::newRow("maximum") << 100 << 100 << "100%";
  }

  void ValueIsClampedToTheRange() {
    QFETCH(int, value);
    QFETCH(int, shown);
    QFETCH(QString, label);
    TFrameWindow frame(nullptr, "Gauge");
    TGauge gauge(&frame, "%d%", 1000, 0, 0, 200, 20);
    gauge.SetValue(value);
    QCOMPARE(gauge.GetValue(), shown);
    QCOMPARE(QString::fromStdString(gauge.GetLabel()), label);
  }

  // A maximum that is not above the minimum is replaced by minimum + 1, so the range is never
  // empty: 5 to 5 becomes 5 to 6, and 10 to 3 becomes 10 to 11. The minimum is kept as given.
  void RangeWithoutRoomGetsOneStep() {
    TFrameWindow frame(nullptr, "Gauge");
    TGauge gauge(&frame, "%d%", 1000, 0, 0, 200, 20);
    int minimum = -1;
    int maximum = -1;
    gauge.GetRange(minimum, maximum);
    QCOMPARE(minimum, 0);
    QCOMPARE(maximum, 100);
    gauge.SetRange(5, 5);
    gauge.GetRange(minimum, maximum);
    QCOMPARE(minimum, 5);
    QCOMPARE(maximum, 6);
    gauge.SetRange(10, 3);
    gauge.GetRange(minimum, maximum);
    QCOMPARE(minimum, 10);
    QCOMPARE(maximum, 11);
    // Clamping follows the new range: 0 is below 10, so 10 is kept.
    gauge.SetValue(0);
    QCOMPARE(gauge.GetValue(), 10);
  }

  void LabelPutsTheValueIn_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("label");
    QTest::newRow("percent") << "%d%" << 7 << "7%";
    // Both %d% and %d%% end in a single percent sign: a lone % stands as it is, and a doubled one
    // gives one.
    QTest::newRow("escaped percent") << "%d%%" << 42 << "42%";
    QTest::newRow("negative") << "%d%" << -3 << "-3%";
    QTest::newRow("other conversions stand") << "%s %d" << 1 << "%s 1";
    QTest::newRow("no conversion") << "Done" << 5 << "Done";
    QTest::newRow("lone percent") << "%" << 5 << "%";
  }

  void LabelPutsTheValueIn() {
    QFETCH(QString, title);
    QFETCH(int, value);
    QFETCH(QString, label);
    // The function is called directly, so no range applies and -3 stays -3; a gauge with the
    // default range would clamp it to 0 first.
    QCOMPARE(QString::fromStdString(FormatGaugeLabel(title.toStdString(), value)), label);
  }

  void SameValueTwicePaintsOnce() {
    GaugeWindow window;
    int before = window.SettledPaints();
    QVERIFY(before > 0);
    window.Gauge->SetValue(7);
    QTRY_COMPARE(window.Gauge->GetPaintCount(), before + 1);
    window.Gauge->SetValue(7);
    // That a repaint does not come can only be seen by giving it time to come.
    QTest::qWait(50);
    QCOMPARE(window.Gauge->GetPaintCount(), before + 1);
    // 150 shows as 100; 100 afterwards changes nothing.
    window.Gauge->SetValue(150);
    QTRY_COMPARE(window.Gauge->GetPaintCount(), before + 2);
    window.Gauge->SetValue(100);
    QTest::qWait(50);
    QCOMPARE(window.Gauge->GetPaintCount(), before + 2);
  }

  // The border takes one pixel on each side, which leaves 198 for the bar. At 50 the bar is 99
  // pixels wide, from x 1 to 99, so 98 is filled and 101 is empty.
  void BarFillsFromTheLeftInItsColour() {
    GaugeWindow window;
    window.SettledPaints();
    window.Gauge->SetColor(TColor(255, 0, 0));
    window.Gauge->SetValue(50);
    QWidget* widget = window.Gauge->GetWidget();
    // The call to grab() paints the widget at once, so the new value needs no wait.
    QImage image = widget->grab().toImage();
    const QColor face = widget->palette().color(QPalette::Button);
    // Row 2 lies inside the border and above the label.
    QCOMPARE(image.pixelColor(10, 2), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(98, 2), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(101, 2), face);
    QCOMPARE(image.pixelColor(190, 2), face);

    window.Gauge->SetValue(100);
    image = widget->grab().toImage();
    // The last pixel inside the border is x 198, so a full bar must reach it.
    QCOMPARE(image.pixelColor(198, 2), QColor(255, 0, 0));
    window.Gauge->SetValue(0);
    image = widget->grab().toImage();
    QCOMPARE(image.pixelColor(1, 2), face);
  }

  // The label reads on the filled and on the empty part alike, in a light and a dark theme.
  void LabelReadsOnBothPartsInLightAndDarkThemes_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("value");
    for (bool dark : {false, true}) {
      for (int value : {0, 50, 100})
        QTest::addRow("%s, %d", dark ? "dark" : "light", value) << dark << value;
    }
  }

  void LabelReadsOnBothPartsInLightAndDarkThemes() {
    QFETCH(bool, dark);
    QFETCH(int, value);
    GaugeWindow window;
    // The palette is set on the frame and reaches the gauge by Qt's inheritance from parent to
    // child.
    window.Frame.GetWidget()->setPalette(dark ? DarkPalette() : LightPalette());
    window.Gauge->SetColor(TColor(255, 0, 0));
    window.Gauge->SetValue(value);
    window.SettledPaints();
    QWidget* widget = window.Gauge->GetWidget();
    const QImage image = widget->grab().toImage();
    // Inside the one-pixel border: the filled part, then the empty part.
    const int filled = 198 * value / 100;
    // At 50 the parts cover x 1 to 99 and 100 to 198. At 0 the first has no width and at 100 the
    // second has none, and the loop skips it.
    const QRect parts[] = {QRect(1, 1, filled, 18), QRect(1 + filled, 1, 198 - filled, 18)};
    for (const QRect& part : parts) {
      if (part.isEmpty()) continue;
      // The background is sampled in row 2, above the label, so no letter can be taken for it.
      const QColor behind = image.pixelColor(part.left() + 1, 2);
      const QColor ink = StrongestInk(image, part, behind);
      // Each part is measured against its own background, so a label that reads well on one part
      // cannot hide a poor contrast on the other.
      QVERIFY2(ContrastRatio(ink, behind) >= 4.5, qPrintable(QString("%1 on %2 at x %3: %4")
                                                                 .arg(ink.name(), behind.name())
                                                                 .arg(part.left())
                                                                 .arg(ContrastRatio(ink, behind))));
    }
  }

  void SetValueFromAnotherThreadNeverWaits() {
    GaugeWindow window;
    window.SettledPaints();
    // The window thread handles no event until the other thread is done: a SetValue that waited
    // for it would never finish.
    auto done = std::async(std::launch::async, [gauge = window.Gauge] {
      // The values run through 0 to 100 again and again and end on 1, so the 64 that follows is a
      // real change.
      for (int i = 0; i <= 10000; ++i)
        gauge->SetValue(i % 101);
      gauge->SetValue(64);
    });
    // This wait blocks the window thread without handling events, which is what makes it busy.
    QCOMPARE(done.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    int before = window.Gauge->GetPaintCount();
    // QTRY_VERIFY lets events run again, and the repaint asked for by the other thread happens
    // only now.
    QTRY_VERIFY(window.Gauge->GetPaintCount() > before);
    QCOMPARE(window.Gauge->GetValue(), 64);
  }

  void ValueIsKeptWhenTheWindowIsGone() {
    GaugeWindow window;
    // The window goes but the gauge object stays, since Frame still owns it.
    window.Frame.Destroy();
    QCOMPARE(window.Gauge->GetHandle(), HWND{0});
    // The join comes before the value is read, so the other thread has finished with the gauge by
    // then.
    std::thread([gauge = window.Gauge] { gauge->SetValue(30); }).join();
    QCOMPARE(window.Gauge->GetValue(), 30);
  }
};

KESTRAVO_QTEST(GaugeTest)
#include "gauge_test.moc"
