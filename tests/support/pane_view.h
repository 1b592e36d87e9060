// The text pane as the tests of the main window find it: the window that a paste or a drop
// opens, its Save pressed once it has read its text as Base64, and its result.
#pragma once

#include "platform/widgets/dialog_builder.h"
#include "resources/ids.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace kestravo::test {

inline QWidget* PaneWindow() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->windowTitle() == "Kestravo Text") return window;
  }
  return nullptr;
}

// Presses Save in the pane once the pane shows and Save may be pressed; false when it does not
// come to that. The save dialog then runs in a later turn of the event loop.
inline bool SaveFromPane() {
  if (!QTest::qWaitFor([] { return PaneWindow() != nullptr; }, 10000)) return false;
  auto* save = qobject_cast<QPushButton*>(FindDialogItem(*PaneWindow(), kPaneSave));
  if (!save || !QTest::qWaitFor([save] { return save->isEnabled(); }, 10000)) return false;
  save->click();
  return true;
}

// What the pane's result field shows.
inline QString PaneResult() {
  QWidget* pane = PaneWindow();
  auto* result = pane ? qobject_cast<QPlainTextEdit*>(FindDialogItem(*pane, kPaneResult)) : nullptr;
  return result ? result->toPlainText() : QString();
}

} // namespace kestravo::test
