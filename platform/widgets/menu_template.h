// Menu templates as data: a menu bar of items, each a command, a submenu of further items, or a
// separator. A "~" in a text marks the next character as the item's mnemonic. The texts are
// English and marked for the catalogs with QT_TRANSLATE_NOOP and the template's context. The
// program's templates are handed to the layer (templates.h); menu_builder.h makes the Qt menu bar
// from one.
#pragma once

#include <cstdint>
#include <span>

enum class MenuStyle {
  Text,      // issues its id as a command
  Submenu,   // opens the items of its submenu; its id issues nothing
  Separator, // a line between items; issues nothing
};

enum class MenuAttribute {
  None,
  Disabled, // shown, cannot be chosen
};

struct MenuItem {
  const char* Text; // nullptr for a separator
  int Id;
  MenuStyle Style;
  MenuAttribute Attribute = MenuAttribute::None;
  std::span<const MenuItem> Submenu = {};
  // A key that issues the command from anywhere in the window, shown beside the item's text:
  // "Ctrl+D". nullptr for none.
  const char* Shortcut = nullptr;
};

struct MenuTemplate {
  int Id;
  std::span<const MenuItem> Items; // the menu bar
  // The context in which the catalogs translate the texts; nullptr leaves them as they are.
  const char* Context = nullptr;
};
