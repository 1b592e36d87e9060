// What a screen reader finds in the program's windows, walked through Qt's accessibility
// interfaces as AT-SPI walks them: the Configuration dialog's entry fields named by their labels,
// a job's gauge as a progress bar named by the line beside it, with its value.
#include "jobs/percent_dialog.h"
#include "support/accessible_tree.h"
#include "support/qtest_registry.h"
#include "tests/dialogs/dialog_driver.h"

#include <QTest>

#include <memory>

using namespace kestravo::test;

class AccessibilityTest : public QObject {
  Q_OBJECT

private slots:
  void ConfigurationFieldsAreNamedByTheirLabels() {
    ConfigHome home;
    ShownFrame frame;
    QStringList fields;
    WhenModalShows([&fields](QWidget* dialog) {
      fields = WithRole(AccessibleTree(dialog), "EditableText");
      PostKey(dialog, Qt::Key_Escape);
    });
    frame.Command(800);
    // No settings are stored, so the fields are empty.
    QCOMPARE(fields, QStringList({"EditableText|Default Base 64 Extension:|",
                                  "EditableText|Default Base64 Directory:|",
                                  "EditableText|Default Binary Directory:|"}));
  }

  void GaugeIsAProgressBarWithItsValue() {
    PERCENT dialog(nullptr, 15000, "/home/a/photo.b64");
    dialog.Create();
    dialog.Gauge->SetValue(42);
    QCOMPARE(WithRole(AccessibleTree(dialog.GetWidget()), "ProgressBar"),
             QStringList({"ProgressBar|Percent Complete|42%"}));
    QAccessibleInterface* gauge = QAccessible::queryAccessibleInterface(dialog.Gauge->GetWidget());
    QVERIFY(gauge && gauge->valueInterface());
    // Labelled by the "Percent Complete" line, which screen readers reach from the bar.
    const auto labels = gauge->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.front().first->text(QAccessible::Name), QString("Percent Complete"));
    QCOMPARE(gauge->valueInterface()->currentValue().toInt(), 42);
    QCOMPARE(gauge->valueInterface()->maximumValue().toInt(), 100);
    dialog.Destroy(IDCANCEL);
  }
};

KESTRAVO_QTEST(AccessibilityTest)
#include "accessibility_test.moc"
