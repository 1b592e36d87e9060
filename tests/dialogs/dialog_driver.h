// What the tests of the Configuration and About dialogs share: a configuration directory of the
// test's own, key presses posted as the keyboard would send them, and the main window the
// dialogs open from.
#pragma once

#include "platform/widgets/event_table.h"
#include "resources/ids.h"
#include "shell/b64frame.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QByteArray>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QString>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdlib>
#include <optional>

namespace kestravo::test {

// Points XDG_CONFIG_HOME at a fresh directory for as long as it lives, so the program's
// profile is the test's own; the variable is restored afterwards.
class ConfigHome {
public:
  ConfigHome() {
    if (const char* previous = std::getenv("XDG_CONFIG_HOME")) Previous = QByteArray(previous);
    qputenv("XDG_CONFIG_HOME", Root.path().toLocal8Bit());
  }
  ~ConfigHome() {
    if (Previous)
      qputenv("XDG_CONFIG_HOME", *Previous);
    else
      qunsetenv("XDG_CONFIG_HOME");
  }
  ConfigHome(const ConfigHome&) = delete;
  ConfigHome& operator=(const ConfigHome&) = delete;

  QString Path() const { return Root.path(); }
  QString ProfilePath() const { return Root.path() + "/kestravo/KESTRAVO.INI"; }

private:
  QTemporaryDir Root;
  std::optional<QByteArray> Previous;
};

// Queues a key press and its release for `widget`. Posted events wait for the next turn of the
// event loop, so a series of them arrives one by one, each after the effects of the last.
inline void PostKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = QString()) {
  QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
  QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
}

// Types each character of `text` into `widget` as a key of its own.
inline void PostText(QWidget* widget, const QString& text) {
  for (QChar c : text)
    PostKey(widget, Qt::Key_unknown, Qt::NoModifier, QString(c));
}

// Empties an entry field as a user would: select all, then delete.
inline void PostClear(QWidget* field) {
  PostKey(field, Qt::Key_A, Qt::ControlModifier);
  PostKey(field, Qt::Key_Backspace);
}

// The main window with its menu, shown, without starting the application's run.
class ShownFrame {
public:
  ShownFrame() : Frame(nullptr, "Kestravo Decoder") {
    Frame.AssignMenu(kMainMenu);
    // The program's own size: a narrower window would fold the last menu bar items away.
    Frame.SetWindowPos(0, 0, 0, 300, 150, 0);
    Frame.Create();
    Frame.Show();
  }

  // Runs a menu command through the frame's command table; a dialog command returns when its
  // dialog has closed.
  void Command(std::uint32_t id) { Frame.Dispatch(WM_COMMAND, id, 0); }
  B64Frame& Window() { return Frame; }
  QWidget* Widget() const { return Frame.GetWidget(); }

  // Clicks the menu bar's item `id` through the window system, as the mouse would, so that a
  // window blocked by a modal dialog does not get the click.
  void ClickMenuBar(int id) {
    QMenuBar* bar = static_cast<QMainWindow*>(Widget())->menuBar();
    for (QAction* action : bar->actions()) {
      if (action->data().toInt() != id) continue;
      QPoint centre = bar->mapTo(Widget(), bar->actionGeometry(action).center());
      QTest::mouseClick(Widget()->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
      return;
    }
    QFAIL("the menu bar has no such item");
  }

private:
  B64Frame Frame;
};

// Counts the times the window system tells a window that a modal dialog blocks it.
class BlockedCounter : public QObject {
public:
  explicit BlockedCounter(QWidget* widget) { widget->windowHandle()->installEventFilter(this); }
  int Count = 0;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowBlocked) ++Count;
    return false;
  }
};

// What a modal dialog on the frame means to the user, looked at while `dialog` is open.
struct ModalState {
  bool ActiveModal = false;       // the dialog is the one that takes the program's input
  bool OwnedByFrame = false;      // it belongs to the frame and stays with it
  bool FrameBlocked = false;      // the window system was told that the frame is blocked
  bool MenuOpenedAnother = false; // a click on the frame's Configuration or About opened a dialog
  bool MenuLookedAt = true;       // and each click was looked at afterwards
};

// Runs the frame's command `id`, which opens a dialog, and looks at the dialog while it is open,
// then closes it with Escape.
inline ModalState OpenAndLookAtModal(ShownFrame& frame, std::uint32_t id) {
  BlockedCounter blocked(frame.Widget());
  ModalState state;
  WhenModalShows([&frame, &blocked, &state](QWidget* dialog) {
    state.ActiveModal = QApplication::activeModalWidget() == dialog;
    state.OwnedByFrame =
        dialog->parentWidget() == frame.Widget() && dialog->windowModality() == Qt::WindowModal;
    state.FrameBlocked = blocked.Count > 0;
    for (int menuId : {kCmConfiguration, kCmAbout}) {
      // A command that got through would open its dialog within the click; this closes it.
      bool looked = false;
      QTimer::singleShot(0, [&state, &looked, dialog] {
        QWidget* now = QApplication::activeModalWidget();
        if (now && now != dialog) {
          state.MenuOpenedAnother = true;
          PostKey(now, Qt::Key_Escape);
        }
        looked = true;
      });
      frame.ClickMenuBar(menuId);
      state.MenuLookedAt = QTest::qWaitFor([&looked] { return looked; }) && state.MenuLookedAt;
    }
    PostKey(dialog, Qt::Key_Escape);
  });
  frame.Command(id);
  return state;
}

// Clicks the menu bar's item `id` and gives the title of the modal dialog that opened, closing
// it with Escape; empty when none opened.
inline QString TitleOpenedFromMenuBar(ShownFrame& frame, int id) {
  QString title;
  WhenModalShows([&title](QWidget* dialog) {
    title = dialog->windowTitle();
    PostKey(dialog, Qt::Key_Escape);
  });
  frame.ClickMenuBar(id);
  return title;
}

} // namespace kestravo::test
