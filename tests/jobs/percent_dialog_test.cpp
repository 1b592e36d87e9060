// The progress dialog as the user sees it: a window of its own with a title bar only, the
// input path as its whole title, "Percent Complete" over a red gauge at its place, and the
// trace lines of its set-up.
#include "jobs/job_support.h"
#include "jobs/percent_dialog.h"
#include "platform/widgets/dialog_builder.h"
#include "resources/ids.h"
#include "support/qtest_registry.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <string>

using kestravo::test::TraceLog;

class PercentDialogTest : public QObject {
  Q_OBJECT

private slots:
  void StandsOnItsOwnWithATitleBarOnly() {
    PERCENT dialog(nullptr, kPercentDialog, "/home/a/in.b64");
    dialog.Create();
    QWidget* window = dialog.GetWidget();
    QVERIFY(window->isWindow());
    QVERIFY(window->parentWidget() == nullptr);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowModality(), Qt::NonModal);
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags & Qt::WindowTitleHint);
    for (Qt::WindowType absent : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                  Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
      QVERIFY(!(flags & absent));

    auto* text = qobject_cast<QLabel*>(dialog.GetItem(kPercentText));
    QVERIFY(text);
    QCOMPARE(text->text(), QString("Percent Complete"));

    // With no main window, its outer frame 43 units from the screen's left edge and 114 units
    // below its top.
    DialogUnits units(window->font());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(window->frameGeometry().topLeft(),
             screen.topLeft() + QPoint(units.ToPixelsX(43), units.ToPixelsY(114)));
  }

  void GaugeStandsAtItsPlaceFromTheOuterCorner() {
    PERCENT dialog(nullptr, kPercentDialog, "/home/a/in.b64");
    dialog.Create();
    QWidget* window = dialog.GetWidget();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QWidget* gauge = dialog.Gauge->GetWidget();
    QVERIFY(gauge && gauge->parentWidget() == window);
    // 55 pixels below the outer top edge, title bar included; with no title bar drawn, as if
    // one of 20 pixels were there.
    const int titleBar = window->geometry().top() - window->frameGeometry().top();
    QCOMPARE(gauge->mapToGlobal(QPoint(0, 0)) - window->frameGeometry().topLeft(),
             QPoint(40, 55 - std::max(titleBar, 20) + titleBar));
    QCOMPARE(gauge->size(), QSize(200, 20));
    // The whole gauge shows, and it leaves the "Percent Complete" line visible.
    QVERIFY(window->rect().contains(gauge->geometry()));
    QWidget* text = FindDialogItem(*window, kPercentText);
    QVERIFY(text);
    QVERIFY(!text->geometry().intersects(gauge->geometry()));
    QCOMPARE(dialog.Gauge->GetId(), kPercentGauge);
    QCOMPARE(dialog.Gauge->GetColor(), TColor(255, 0, 0));
    int minimum = -1;
    int maximum = -1;
    dialog.Gauge->GetRange(minimum, maximum);
    QCOMPARE(minimum, 0);
    QCOMPARE(maximum, 100);
    QCOMPARE(QString::fromStdString(dialog.Gauge->GetLabel()), QString("0%"));
    dialog.Gauge->SetValue(7);
    QCOMPARE(QString::fromStdString(dialog.Gauge->GetLabel()), QString("7%"));
  }

  // With a large font the gauge grows down to hold its label, and still stands whole inside
  // the dialog, clear of the "Percent Complete" line.
  void GaugeHoldsItsLabelAtALargeFont() {
    const QFont saved = QApplication::font();
    QFont large = saved;
    large.setPointSizeF(18);
    QApplication::setFont(large);
    PERCENT dialog(nullptr, kPercentDialog, "/home/a/in.b64");
    dialog.Create();
    QWidget* window = dialog.GetWidget();
    QWidget* gauge = dialog.Gauge->GetWidget();
    const bool exposed = QTest::qWaitForWindowExposed(window);
    const QRect place = gauge->geometry();
    const int labelHeight = QFontMetrics(gauge->font()).height();
    const QRect text = FindDialogItem(*window, kPercentText)->geometry();
    const QRect inside = window->rect();
    QApplication::setFont(saved);
    QVERIFY(exposed);
    QCOMPARE(place.width(), 200);
    QVERIFY(place.height() > 20);
    QCOMPARE(place.height(), labelHeight + 2);
    QVERIFY(inside.contains(place));
    QVERIFY(!text.intersects(place));
  }

  void TitleIsTheWholePath_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("short") << "/home/a/in.b64";
    QTest::newRow("300 characters") << "/tmp/" + QString(289, QChar('p')) + "/x.b64";
    QTest::newRow("not ASCII") << QString::fromUtf8("/home/a/B\xC3\xBC"
                                                    "cher/\xC3\xA4.b64");
  }

  void TitleIsTheWholePath() {
    QFETCH(QString, path);
    const std::string fileName = path.toStdString();
    TraceLog trace;
    QVERIFY(trace.IsOpen());
    PERCENT dialog(nullptr, kPercentDialog, fileName.c_str());
    dialog.Create();
    QCOMPARE(dialog.GetWidget()->windowTitle().toStdString(), fileName);
    QCOMPARE(dialog.Caption, fileName);

    // A line longer than a trace line arrives in pieces; together they are the whole line.
    trace.Gather();
    QVERIFY(!trace.Lines.empty());
    QCOMPARE(trace.Lines.front(), std::string("Setting up the Percent Dialog Window"));
    std::string caption;
    for (std::size_t i = 1; i < trace.Lines.size(); ++i)
      caption += trace.Lines[i];
    QCOMPARE(caption, "The caption is " + fileName);
  }
};

KESTRAVO_QTEST(PercentDialogTest)
#include "percent_dialog_test.moc"
