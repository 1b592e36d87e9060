// Drives modal dialogs in tests: a modal run does not return until its dialog goes, so the test
// arranges beforehand what is to be done once the dialog shows. The action runs from the modal
// run's own event loop, as a user's key press would arrive.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kestravo::test {

// Calls `action` with the modal dialog once one is visible; fails the test if none shows within
// `timeoutMs`.
inline void WhenModalShows(std::function<void(QWidget* dialog)> action, int timeoutMs = 5000) {
  auto* timer = new QTimer(qApp);
  auto* clock = new QElapsedTimer;
  clock->start();
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, action, timeoutMs] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      action(modal);
    } else if (clock->elapsed() > timeoutMs) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      QTest::qFail("no modal dialog showed", __FILE__, __LINE__);
    }
  });
  timer->start();
}

// Presses a key in the modal dialog once it shows, as the user would: to the widget that has
// the focus, from which an unused key goes on to the dialog.
inline void PressWhenModalShows(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  WhenModalShows([key, modifiers](QWidget* dialog) {
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, key, modifiers);
  });
}

// Closes with Escape every modal widget that shows while it lives, and counts them: where no
// box may appear, one that did is counted instead of hanging the test.
class ModalCloser {
public:
  ModalCloser() {
    QObject::connect(&Timer, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        ++Count;
        QTest::keyClick(modal, Qt::Key_Escape);
      }
    });
    Timer.start(5);
  }

  int Count = 0;

private:
  QTimer Timer;
};

} // namespace kestravo::test
