// Drives a row of modal dialogs in tests, as a user would: each step waits until a modal widget
// of its kind is the active one, then acts on it. The action runs on a later turn of the event
// loop, never inside the poll, so that an action which opens a further modal run (a message box
// opened by the dialog's OK) does not stop the steps after it. When a step waits in vain, or a
// modal widget stays open after the last step, the test fails and every modal widget is closed,
// so the test ends instead of hanging.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <string>

namespace kestravo::test {

class ModalScript {
public:
  using Match = std::function<bool(QWidget*)>;
  using Action = std::function<void(QWidget*)>;

  explicit ModalScript(int timeoutMs = 10000) : TimeoutMs(timeoutMs) {
    Timer.setInterval(5);
    QObject::connect(&Timer, &QTimer::timeout, [this] { Poll(); });
  }
  ~ModalScript() { Timer.stop(); }
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  // Adds a step; the first one starts the polling.
  ModalScript& Then(const char* what, Match match, Action action) {
    Steps.push_back({what, std::move(match), std::move(action)});
    if (!Timer.isActive()) {
      Clock.start();
      Timer.start();
    }
    return *this;
  }

  // True when every step has acted and none failed.
  bool Done() const { return Steps.empty() && Pending == 0 && FailedStep.empty(); }
  // Why the script gave up, empty when it did not.
  const std::string& Failed() const { return FailedStep; }

private:
  struct Step {
    std::string What;
    Match Matches;
    Action Act;
  };

  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (Steps.empty()) {
      // The last step should have ended the modal runs; one that stays would hang the test.
      if (Pending == 0 && modal && Clock.elapsed() > TimeoutMs)
        GiveUp("a modal widget stayed after the last step");
      return;
    }
    if (modal && modal->isVisible() && Steps.front().Matches(modal)) {
      Step step = std::move(Steps.front());
      Steps.pop_front();
      Clock.restart();
      ++Pending;
      QPointer<QWidget> target(modal);
      QTimer::singleShot(0, &Timer, [this, target, act = std::move(step.Act)] {
        if (target) act(target);
        --Pending;
        Clock.restart();
      });
    } else if (Clock.elapsed() > TimeoutMs) {
      GiveUp("no modal widget for the step: " + Steps.front().What);
    }
  }

  void GiveUp(const std::string& why) {
    FailedStep = why;
    Steps.clear();
    Timer.stop();
    QTest::qFail(why.c_str(), __FILE__, __LINE__);
    for (int left = 10; left > 0 && QApplication::activeModalWidget(); --left)
      QApplication::activeModalWidget()->close();
  }

  int TimeoutMs;
  QTimer Timer;
  QElapsedTimer Clock;
  std::deque<Step> Steps;
  int Pending = 0;
  std::string FailedStep;
};

// Kinds of modal widget.
inline bool IsOpenDialog(QWidget* widget) {
  auto* dialog = qobject_cast<QFileDialog*>(widget);
  return dialog && dialog->acceptMode() == QFileDialog::AcceptOpen;
}

inline bool IsSaveDialog(QWidget* widget) {
  auto* dialog = qobject_cast<QFileDialog*>(widget);
  return dialog && dialog->acceptMode() == QFileDialog::AcceptSave;
}

inline bool IsMessageBox(QWidget* widget) {
  return qobject_cast<QMessageBox*>(widget) != nullptr;
}

// Types a name into a file dialog's name field, as the user would, and presses Enter.
inline void TypeNameAndEnter(QWidget* dialog, const QString& name) {
  auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
  if (!field) {
    QTest::qFail("the file dialog has no name field", __FILE__, __LINE__);
    dialog->close();
    return;
  }
  // Typed over the selected text, as a user types over a name: emptying the field first would
  // let Qt put back the name of the file it selected for the earlier text.
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, name);
  QTest::keyClick(field, Qt::Key_Return);
}

inline void PressKey(QWidget* widget, Qt::Key key) {
  QWidget* target = widget->focusWidget() ? widget->focusWidget() : widget;
  QTest::keyClick(target, key);
}

} // namespace kestravo::test
