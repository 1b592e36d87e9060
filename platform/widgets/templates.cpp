/*
 * Keeps one set of template tables and searches it by id, front to back.
 */
#include "platform/widgets/templates.h"

namespace {

constinit TTemplates gTemplates;

template <class Template> const Template* FindById(std::span<const Template> templates, int id) {
  for (const Template& found : templates) {
    // The result points into the program's own table; of two equal ids the first wins.
    if (found.Id == id) return &found;
  }
  return nullptr;
}

} // namespace

void SetTemplates(const TTemplates& templates) {
  gTemplates = templates;
}

const MenuTemplate* FindMenuTemplate(int id) {
  return FindById(gTemplates.Menus, id);
}

const DialogTemplate* FindDialogTemplate(int id) {
  return FindById(gTemplates.Dialogs, id);
}
