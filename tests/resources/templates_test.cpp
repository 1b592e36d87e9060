// The program's own dialog templates, as the layer builds them: each is found by its id, its ids
// stand once, and every item fits inside the dialog with its whole text.
#include "platform/widgets/dialog.h"
#include "platform/widgets/templates.h"
#include "resources/ids.h"
#include "support/qtest_registry.h"

#include <QLabel>
#include <QTest>

#include <set>

class TemplatesTest : public QObject {
  Q_OBJECT

private slots:
  void ProgramTemplatesBuild_data() {
    QTest::addColumn<int>("id");
    QTest::newRow("progress") << kPercentDialog;
    QTest::newRow("About") << kAboutDialog;
    QTest::newRow("configuration") << kConfigurationDialog;
    QTest::newRow("text pane") << kTextPaneDialog;
  }

  void ProgramTemplatesBuild() {
    QFETCH(int, id);
    const DialogTemplate* dialogTemplate = FindDialogTemplate(id);
    QVERIFY(dialogTemplate);
    QCOMPARE(dialogTemplate->Frame().Id, id);
    TDialog dialog(nullptr, id);
    dialog.Create();
    QRect inside = dialog.GetWidget()->rect();
    std::set<int> ids;
    for (const DialogItem& item : dialogTemplate->Items.subspan(1)) {
      QVERIFY2(ids.insert(item.Id).second, "an id stands twice");
      QWidget* widget = dialog.GetItem(item.Id);
      QVERIFY(widget);
      QVERIFY2(inside.contains(widget->geometry()), item.Text);
      if (auto* label = qobject_cast<QLabel*>(widget)) {
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= widget->width(),
                 item.Text);
      }
    }
  }
};

KESTRAVO_QTEST(TemplatesTest)
#include "templates_test.moc"
