// Drops `data` on the middle of a window as another program does: the drag enters, then drops.
// True when the window took the drop as a copy.
#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace kestravo::test {

inline bool DropOn(QWidget* window, QMimeData* data) {
  const QPoint middle = window->rect().center();
  QDragEnterEvent enter(middle, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(middle, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

} // namespace kestravo::test
