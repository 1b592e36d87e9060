// Menus built from templates: texts with their mnemonics, ids, submenus, separators that cannot
// be chosen, and commands that reach the frame's command table.
#include "platform/widgets/frame_window.h"
#include "support/qtest_registry.h"
#include "support/windows.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <vector>

using kestravo::test::ActionWithId;

namespace {

// A ~ marks the mnemonic letter, and the & in the first text is an ordinary character. The
// separator has an id too, so that a test can find it and try to trigger it.
constexpr MenuItem kSubmenu[] = {
    {"~Open & go", 21, MenuStyle::Text},
    {nullptr, 0xFFFF, MenuStyle::Separator, MenuAttribute::Disabled},
    {"~Greyed", 22, MenuStyle::Text, MenuAttribute::Disabled},
};
constexpr MenuItem kBar[] = {
    {"~Main", 20, MenuStyle::Submenu, MenuAttribute::None, kSubmenu},
    {"~Direct", 23, MenuStyle::Text},
};
constexpr MenuTemplate kMenu{42, kBar};

class MenuWindow : public TFrameWindow {
public:
  MenuWindow() : TFrameWindow(nullptr, "Menus") {}

  // The handler takes no argument, so the id is noted here and CmAny reads it back. The two work
  // only as a pair: a second lookup before the handler runs would overwrite the id. LastFound is
  // mutable because this method is const.
  const TEventEntry* Find(std::uint32_t message, std::uint32_t id) const override {
    // Every command the menu could issue, the separator's and the submenu's ids included.
    if (message == 0 && id != 0) {
      LastFound = id;
      return &kAnyCommand;
    }
    return TFrameWindow::Find(message, id);
  }

  std::vector<std::uint32_t> Commands;
  mutable std::uint32_t LastFound = 0;

private:
  void CmAny() { Commands.push_back(LastFound); }
  static const TEventEntry kAnyCommand;
};

// The id 0 in the entry plays no part, as Find returns the entry without comparing ids.
const TEventEntry MenuWindow::kAnyCommand = CommandEntry<&MenuWindow::CmAny>(0);

} // namespace

class MenuTest : public QObject {
  Q_OBJECT

private slots:
  void MenuIsBuiltFromTheTemplate() {
    MenuWindow window;
    window.AssignMenu(kMenu);
    QVERIFY(window.GetWidget() == nullptr); // recorded only
    window.Create();
    auto* bar = static_cast<QMainWindow*>(window.GetWidget())->menuBar();
    QList<QAction*> top = bar->actions();
    QCOMPARE(top.size(), 2);
    QCOMPARE(top[0]->text(), QString("&Main"));
    QCOMPARE(top[0]->data().toInt(), 20);
    QVERIFY(top[0]->menu() != nullptr);
    QCOMPARE(top[1]->text(), QString("&Direct"));
    QVERIFY(top[1]->menu() == nullptr);

    QList<QAction*> items = top[0]->menu()->actions();
    QCOMPARE(items.size(), 3);
    // Qt reads a single & as the mnemonic mark, so ~ becomes & and the & of the text has to be
    // doubled.
    QCOMPARE(items[0]->text(), QString("&Open && go"));
    QCOMPARE(items[0]->data().toInt(), 21);
    QVERIFY(items[1]->isSeparator());
    QVERIFY(!items[1]->isEnabled());
    QCOMPARE(items[1]->data().toInt(), 0xFFFF);
    QVERIFY(!items[2]->isEnabled());
  }

  void ChosenItemIssuesItsCommandThroughTheTable() {
    MenuWindow window;
    window.AssignMenu(kMenu);
    window.Create();
    ActionWithId(window.GetWidget(), 21)->trigger();
    ActionWithId(window.GetWidget(), 23)->trigger();
    // The commands may arrive only once events are handled, hence the QTRY form. The order of the
    // two must be kept.
    QTRY_COMPARE(window.Commands, (std::vector<std::uint32_t>{21, 23}));
  }

  void SeparatorAndSubmenuIssueNoCommand() {
    MenuWindow window;
    window.AssignMenu(kMenu);
    window.Create();
    ActionWithId(window.GetWidget(), 0xFFFF)->trigger();
    // This item is enabled, so it is not being disabled that keeps it silent.
    ActionWithId(window.GetWidget(), 20)->trigger();
    // A command still on its way gets time to arrive before the list is checked for being empty.
    QTest::qWait(20);
    QVERIFY(window.Commands.empty());
  }

  void AltAndMnemonicOpenTheSubmenu() {
    MenuWindow window;
    window.AssignMenu(kMenu);
    window.SetWindowPos(0, 0, 0, 300, 150, 0);
    window.Create();
    window.Show();
    QWidget* widget = window.GetWidget();
    widget->activateWindow();
    // Key shortcuts work only in an active window, so the keys have to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(widget));
    QMenu* submenu = ActionWithId(widget, 20)->menu();
    QTest::keyClick(widget, Qt::Key_M, Qt::AltModifier);
    QTRY_VERIFY(submenu->isVisible());
    // Inside the open menu the letter alone chooses the item, without Alt.
    QTest::keyClick(submenu, Qt::Key_O);
    QTRY_COMPARE(window.Commands, (std::vector<std::uint32_t>{21}));
  }

  void UnknownMenuFailsAtCreation() {
    MenuWindow window;
    // An unknown id is accepted here and fails only in Create, which throws and leaves the handle
    // at 0.
    window.AssignMenu(12345);
    QVERIFY_THROWS_EXCEPTION(TXWindow, window.Create());
    QCOMPARE(window.GetHandle(), HWND{0});
  }
};

KESTRAVO_QTEST(MenuTest)
#include "menu_test.moc"
