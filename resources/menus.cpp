// The program's menus.
#include "platform/widgets/menu_template.h"

namespace {

constexpr MenuItem kFileMenu[] = {
    {"~Decode", 500, MenuStyle::Text},
    {"~Encode", 501, MenuStyle::Text},
    {nullptr, 0xFFFF, MenuStyle::Separator, MenuAttribute::Disabled},
    {"E~xit", 999, MenuStyle::Text},
};

// Menu 1, the main window's menu bar. Configuration and About are commands on the bar itself.
constexpr MenuItem kMainMenuBar[] = {
    {"~File", 100, MenuStyle::Submenu, MenuAttribute::None, kFileMenu},
    {"~Configuration", 800, MenuStyle::Text},
    {"~About", 200, MenuStyle::Text},
};

constexpr MenuTemplate kMenus[] = {
    {1, kMainMenuBar},
};

} // namespace

const MenuTemplate* FindMenuTemplate(int id) {
  for (const MenuTemplate& menu : kMenus) {
    if (menu.Id == id) return &menu;
  }
  return nullptr;
}
