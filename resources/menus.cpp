// The program's menus.
#include "resources/templates.h"

#include "resources/ids.h"

namespace {

using enum MenuAttribute;

constexpr MenuItem kFileMenu[] = {
    {"~Decode", kCmDecode, MenuStyle::Text, None, {}, "Ctrl+D"},
    {"~Encode", kCmEncode, MenuStyle::Text, None, {}, "Ctrl+E"},
    {nullptr, kMenuSeparator, MenuStyle::Separator, Disabled},
    {"E~xit", kCmExit, MenuStyle::Text, None, {}, "Ctrl+Q"},
};

constexpr MenuItem kEditMenu[] = {
    {"~Paste", kCmPaste, MenuStyle::Text, None, {}, "Ctrl+V"},
    {"~Copy as Base64...", kCmCopyAsBase64, MenuStyle::Text, None, {}, "Ctrl+Shift+C"},
    {"Copy as ~Data URI...", kCmCopyAsDataUri, MenuStyle::Text},
};

// The main window's menu bar. Configuration and About are commands on the bar itself.
constexpr MenuItem kMainMenuBar[] = {
    {"~File", kFileSubmenu, MenuStyle::Submenu, None, kFileMenu},
    {"~Edit", kEditSubmenu, MenuStyle::Submenu, None, kEditMenu},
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
