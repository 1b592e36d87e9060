// The program's menus. Their texts are marked for the catalogs in the main window's context.
#include "resources/templates.h"

#include "platform/widgets/translation.h"
#include "resources/ids.h"

namespace {

using enum MenuAttribute;

constexpr MenuItem kFileMenu[] = {
    {QT_TRANSLATE_NOOP("B64Frame", "~Decode"), kCmDecode, MenuStyle::Text, None, {}, "Ctrl+D"},
    {QT_TRANSLATE_NOOP("B64Frame", "~Encode"), kCmEncode, MenuStyle::Text, None, {}, "Ctrl+E"},
    {nullptr, kMenuSeparator, MenuStyle::Separator, Disabled},
    {QT_TRANSLATE_NOOP("B64Frame", "E~xit"), kCmExit, MenuStyle::Text, None, {}, "Ctrl+Q"},
};

constexpr MenuItem kEditMenu[] = {
    {QT_TRANSLATE_NOOP("B64Frame", "~Paste"), kCmPaste, MenuStyle::Text, None, {}, "Ctrl+V"},
    {QT_TRANSLATE_NOOP("B64Frame", "~Copy as Base64..."), kCmCopyAsBase64, MenuStyle::Text, None,
     {}, "Ctrl+Shift+C"},
    {QT_TRANSLATE_NOOP("B64Frame", "Copy as ~Data URI..."), kCmCopyAsDataUri, MenuStyle::Text},
    {nullptr, kMenuSeparator, MenuStyle::Separator, Disabled},
    {QT_TRANSLATE_NOOP("B64Frame", "~Text..."), kCmTextPane, MenuStyle::Text, None, {}, "Ctrl+T"},
};

// The main window's menu bar. Configuration and About are commands on the bar itself.
constexpr MenuItem kMainMenuBar[] = {
    {QT_TRANSLATE_NOOP("B64Frame", "~File"), kFileSubmenu, MenuStyle::Submenu, None, kFileMenu},
    {QT_TRANSLATE_NOOP("B64Frame", "~Edit"), kEditSubmenu, MenuStyle::Submenu, None, kEditMenu},
    {QT_TRANSLATE_NOOP("B64Frame", "~Configuration"), kCmConfiguration, MenuStyle::Text},
    {QT_TRANSLATE_NOOP("B64Frame", "~About"), kCmAbout, MenuStyle::Text},
};

constexpr MenuTemplate kMenus[] = {
    {kMainMenu, kMainMenuBar, "B64Frame"},
};

} // namespace

std::span<const MenuTemplate> ProgramMenus() {
  return kMenus;
}
