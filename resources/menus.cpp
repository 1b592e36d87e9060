// The program's menus.
#include "resources/templates.h"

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

std::span<const MenuTemplate> ProgramMenus() {
  return kMenus;
}
