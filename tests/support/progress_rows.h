// What the list of tasks shows, as a user sees it: the running rows (each with its gauge), the
// finished rows (each with the button that dismisses it, "×"), and the whole line shown when
// there are none, or the note while one shows, as screen readers hear it.
#pragma once

#include "platform/widgets/progress_list.h"

#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <cstddef>
#include <string>

namespace kestravo::test {

inline std::size_t RunningRows(const TProgressList& list) {
  const QWidget* widget = list.GetWidget();
  return widget ? static_cast<std::size_t>(widget->findChildren<QProgressBar*>().size()) : 0;
}

inline std::size_t FinishedRows(const TProgressList& list) {
  const QWidget* widget = list.GetWidget();
  if (!widget) return 0;
  std::size_t rows = 0;
  for (const QToolButton* button : widget->findChildren<QToolButton*>())
    if (button->text() == QStringLiteral("\u00d7")) ++rows;
  return rows;
}

// The line of the list itself, not of a row: the label it holds as a page of its own.
inline std::string EmptyLine(const TProgressList& list) {
  const QWidget* widget = list.GetWidget();
  if (!widget) return {};
  for (const QLabel* label : widget->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    return label->accessibleName().toStdString();
  return {};
}

} // namespace kestravo::test
