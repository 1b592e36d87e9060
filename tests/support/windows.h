// Finds the program's windows as a user sees them: the top-level windows that show, by their
// titles, and the menu actions of a window by their command ids.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QString>
#include <QWidget>

#include <set>
#include <string>

namespace kestravo::test {

// The titles of the windows that show.
inline std::set<std::string> ShowingTitles() {
  std::set<std::string> titles;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) titles.insert(window->windowTitle().toStdString());
  return titles;
}

// True while a window titled `title` shows.
inline bool WindowShows(const QString& title) {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->windowTitle() == title) return true;
  return false;
}

inline bool WindowShows(const std::string& title) {
  return WindowShows(QString::fromStdString(title));
}

// What ActionWithId looks among: every action, or only those that give a command (no submenus).
enum class Actions { All, Commands };

// The first action of widget's menus whose command id is `id`; nullptr when none has it.
inline QAction* ActionWithId(QWidget* widget, int id, Actions among = Actions::All) {
  for (QAction* action : widget->findChildren<QAction*>()) {
    if (action->data().toInt() != id) continue;
    if (among == Actions::Commands && action->menu()) continue;
    return action;
  }
  return nullptr;
}

} // namespace kestravo::test
