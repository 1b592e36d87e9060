// The program's menu and dialog templates, named by the ids of ids.h. The program hands them to
// the windowing layer at start-up, which then builds its menus and dialogs from them by id.
#pragma once

#include "platform/widgets/templates.h"

#include <span>

std::span<const MenuTemplate> ProgramMenus();
std::span<const DialogTemplate> ProgramDialogs();

inline TTemplates ProgramTemplates() {
  return {ProgramMenus(), ProgramDialogs()};
}
