// The menu and dialog templates that the layer builds windows from by id. The program hands its
// own to the layer once, at start-up, before it makes a window; until then a look-up finds
// nothing. Runs on the window thread.
#pragma once

#include "platform/widgets/dialog_template.h"
#include "platform/widgets/menu_template.h"

#include <span>

struct TTemplates {
  std::span<const MenuTemplate> Menus;
  std::span<const DialogTemplate> Dialogs;
};

// Replaces the templates the look-ups search. The tables must outlive every window built from
// them.
void SetTemplates(const TTemplates& templates);

// The template with this id among those handed over, or nullptr.
const MenuTemplate* FindMenuTemplate(int id);
const DialogTemplate* FindDialogTemplate(int id);
