// The program's main window as the user meets it: its title, place and size, its menu, the
// frame's command table, and the ways the run ends.
#include "platform/widgets/templates.h"
#include "resources/ids.h"
#include "shell/b64app.h"
#include "shell/b64frame.h"
#include "support/qtest_registry.h"
#include "support/windows.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The menu item that gives the command id (a submenu gives none).
QAction* ActionWithId(QWidget* widget, int id) {
  return kestravo::test::ActionWithId(widget, id, kestravo::test::Actions::Commands);
}

// One line per menu item: where it stands, its text, its id, what it is, and its key as the
// menu shows it beside the text.
void DescribeMenu(const QString& place, const QList<QAction*>& actions, QStringList& lines) {
  // The walk is depth first: a submenu's own line comes before the lines of its items, which carry
  // the submenu's text as their place. So "bar|&File" is followed by "&File|&Decode".
  // MenuIsMenuOne compares the whole list and depends on this order.
  for (QAction* action : actions) {
    QString kind = action->isSeparator() ? "separator" : action->menu() ? "submenu" : "command";
    // Separators pass through here too, which is why the expected line for one reads "separator
    // disabled".
    if (!action->isEnabled()) kind += " disabled";
    if (!action->shortcut().isEmpty())
      kind += " " + action->shortcut().toString(QKeySequence::NativeText);
    lines
        << QString("%1|%2|%3|%4").arg(place, action->text()).arg(action->data().toInt()).arg(kind);
    if (action->menu()) DescribeMenu(action->text(), action->menu()->actions(), lines);
  }
}

// Runs the program's application; `whileRunning` gets the frame once messages flow.
int RunApplication(const std::function<void(B64Frame&)>& whileRunning) {
  B64APP application("Kestravo Decoder");
  // The zero timer fires only once Run is handling events. The callback has to end the run itself,
  // by closing the window or issuing Exit, because nothing else here does. Capturing the
  // application by reference works because Run returns before it goes out of scope.
  QTimer::singleShot(0, [&application, whileRunning] {
    whileRunning(*static_cast<B64Frame*>(application.GetMainWindow()));
  });
  return application.Run();
}

} // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

private slots:
  void WindowShowsAsRecorded() {
    QString title;
    QRect place;
    bool visible = false;
    bool slotEmpty = false;
    int status = RunApplication([&](B64Frame& frame) {
      QWidget* widget = frame.GetWidget();
      title = widget->windowTitle();
      // The position includes the window manager's frame, while the size is that of the window
      // without it.
      place = QRect(widget->frameGeometry().topLeft(), widget->size());
      visible = widget->isVisible();
      slotEmpty = frame.PercentDlg() == nullptr && frame.CodecFile() == nullptr;
      frame.CloseWindow(0);
    });
    QCOMPARE(status, 0);
    QCOMPARE(title, QString("Kestravo Decoder"));
    QCOMPARE(place, QRect(0, 0, 300, 150));
    QVERIFY(visible);
    QVERIFY(slotEmpty);
  }

  // With an 18 point font the window starts large enough for its whole menu bar (About in
  // sight, not behind the bar's overflow) and one job row of short names.
  void WindowGrowsToFitALargeFont() {
    const QFont saved = QApplication::font();
    QFont large = saved;
    large.setPointSizeF(18);
    // The font is set before the run because the window is created inside RunApplication.
    QApplication::setFont(large);
    QSize size;
    QRect about;
    QRect bar;
    QSize client;
    QSize clientNeeds;
    RunApplication([&](B64Frame& frame) {
      auto* window = static_cast<QMainWindow*>(frame.GetWidget());
      size = window->size();
      bar = window->menuBar()->rect();
      // Both rectangles are in the menu bar's own coordinates, so they can be compared directly.
      about = window->menuBar()->actionGeometry(ActionWithId(window, kCmAbout));
      client = window->centralWidget()->size();
      clientNeeds = window->centralWidget()->sizeHint();
      frame.CloseWindow(0);
    });
    // The font belongs to the whole process. It is put back before the first check, since a
    // failing check leaves the function and later tests would inherit the large font.
    QApplication::setFont(saved);
    QVERIFY(size.width() > 300);
    QVERIFY2(bar.contains(about), "About is not on the menu bar");
    QVERIFY(client.width() >= clientNeeds.width());
    QVERIFY(client.height() >= clientNeeds.height());
  }

  void MenuIsMenuOne() {
    QStringList lines;
    RunApplication([&](B64Frame& frame) {
      auto* window = static_cast<QMainWindow*>(frame.GetWidget());
      DescribeMenu("bar", window->menuBar()->actions(), lines);
      frame.CloseWindow(0);
    });
    const auto line = [](const char* place, const char* text, int id, const char* kind) {
      return QString("%1|%2|%3|%4").arg(place, text).arg(id).arg(kind);
    };
    QCOMPARE(lines, QStringList({
                        line("bar", "&File", kFileSubmenu, "submenu"),
                        line("&File", "&Decode", kCmDecode, "command Ctrl+D"),
                        line("&File", "&Encode", kCmEncode, "command Ctrl+E"),
                        line("&File", "", kMenuSeparator, "separator disabled"),
                        line("&File", "E&xit", kCmExit, "command Ctrl+Q"),
                        line("bar", "&Edit", kEditSubmenu, "submenu"),
                        line("&Edit", "&Paste", kCmPaste, "command Ctrl+V"),
                        line("&Edit", "&Copy as Base64...", kCmCopyAsBase64,
                             "command Ctrl+Shift+C"),
                        line("&Edit", "Copy as &Data URI...", kCmCopyAsDataUri, "command"),
                        line("&Edit", "", kMenuSeparator, "separator disabled"),
                        line("&Edit", "&Text...", kCmTextPane, "command Ctrl+T"),
                        line("bar", "&Configuration", kCmConfiguration, "command"),
                        line("bar", "&About", kCmAbout, "command"),
                    }));
  }

  // Every command of the menu template has a row in the frame's table, and an item that issues
  // nothing has none: an id that drifted on either side shows here.
  void CommandTableRoutesEveryCommand() {
    B64Frame frame(nullptr, "Kestravo Decoder");
    const MenuTemplate* menu = FindMenuTemplate(kMainMenu);
    QVERIFY(menu);
    int commands = 0;
    const std::function<void(std::span<const MenuItem>)> walk =
        [&](std::span<const MenuItem> items) {
          for (const MenuItem& item : items) {
            const TEventEntry* entry = frame.Find(0, item.Id);
            if (item.Style == MenuStyle::Text) {
              ++commands;
              QVERIFY2(entry, item.Text);
              QCOMPARE(entry->Kind, THandlerKind::Command);
            } else {
              QVERIFY2(entry == nullptr, item.Text ? item.Text : "separator");
            }
            walk(item.Submenu);
          }
        };
    walk(menu->Items);
    QCOMPARE(commands, 9);
    const TEventEntry* finished = frame.Find(WM_USER, 0);
    QVERIFY(finished);
    QCOMPARE(finished->Kind, THandlerKind::Message);
  }

  void ExitChosenFromTheMenuEndsTheRun() {
    int status = RunApplication(
        [](B64Frame& frame) { ActionWithId(frame.GetWidget(), kCmExit)->trigger(); });
    QCOMPARE(status, 0);
  }

  void ExitChosenWithTheKeyboardEndsTheRun() {
    bool fileOpened = false;
    int status = RunApplication([&fileOpened](B64Frame& frame) {
      QWidget* widget = frame.GetWidget();
      QMenu* file = static_cast<QMainWindow*>(widget)->menuBar()->actions().front()->menu();
      // Alt+F reaches the menu bar only in an active window, so the key waits for activation.
      if (QTest::qWaitForWindowActive(widget)) {
        QTest::keyClick(widget, Qt::Key_F, Qt::AltModifier);
        fileOpened = QTest::qWaitFor([file] { return file->isVisible(); });
      }
      // If the menu did not open, the window is closed directly, so the test fails at the check
      // below instead of running on.
      if (fileOpened)
        QTest::keyClick(file, Qt::Key_X);
      else
        frame.CloseWindow(0);
    });
    QVERIFY(fileOpened);
    QCOMPARE(status, 0);
  }

  void CloseRequestEndsTheRun() {
    // Goes through Qt's close event, as the window's close button does, and not through the Exit
    // command.
    int status = RunApplication([](B64Frame& frame) { frame.GetWidget()->close(); });
    QCOMPARE(status, 0);
  }
};

KESTRAVO_QTEST(MainWindowTest)
#include "main_window_test.moc"
