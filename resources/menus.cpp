// The program's menus.
#include "platform/widgets/menu_template.h"
#include "resources/ids.h"

namespace {

constexpr MenuItem kFileMenu[] = {
    {"~Decode", kCmDecode, MenuStyle::Text},
    {"~Encode", kCmEncode, MenuStyle::Text},
    {nullptr, kMenuSeparator, MenuStyle::Separator, MenuAttribute::Disabled},
    {"E~xit", kCmExit, MenuStyle::Text},
};

// The main window's menu bar. Configuration and About are commands on the bar itself.
constexpr MenuItem kMainMenuBar[] = {
    {"~File", kFileSubmenu, MenuStyle::Submenu, MenuAttribute::None, kFileMenu},
    {"~Configuration", kCmConfiguration, MenuStyle::Text},
    {"~About", kCmAbout, MenuStyle::Text},
};

constexpr MenuTemplate kMenus[] = {
    {kMainMenu, kMainMenuBar},
};

} // namespace

const MenuTemplate* FindMenuTemplate(int id) {
  for (const MenuTemplate& menu : kMenus) {
    if (menu.Id == id) return &menu;
  }
  return nullptr;
}
