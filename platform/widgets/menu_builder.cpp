/*
 * Builds the bar by walking a template's items depth first, in the order they stand, with one
 * QAction for each. The same function fills the bar and, by recursion, each submenu, so nesting
 * goes as deep as the data does.
 */
#include "platform/widgets/menu_builder.h"

#include "platform/widgets/text.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

// Adds `items` to `menu` (a QMenuBar or a QMenu, which share addMenu and addAction).
template <class Menu>
void AddItems(Menu& menu, std::span<const MenuItem> items, const char* context,
              const std::function<void(int)>& onCommand) {
  for (const MenuItem& item : items) {
    QAction* action = nullptr;
    switch (item.Style) {
    case MenuStyle::Submenu: {
      QMenu* submenu = menu.addMenu(MnemonicText(item.Text, context));
      AddItems(*submenu, item.Submenu, context, onCommand);
      action = submenu->menuAction();
      break;
    }
    case MenuStyle::Separator:
      action = menu.addSeparator();
      break;
    case MenuStyle::Text: {
      action = menu.addAction(MnemonicText(item.Text, context));
      if (item.Shortcut)
        action->setShortcut(QKeySequence(FromText(item.Shortcut), QKeySequence::PortableText));
      const int id = item.Id;
      // The callback and the id are captured by value: `onCommand` and `item` are references,
      // while the action fires after this call has returned.
      QObject::connect(action, &QAction::triggered, action, [onCommand, id] { onCommand(id); });
      break;
    }
    }
    action->setData(item.Id);
    // On a submenu this greys its entry in the parent menu, so the user cannot open it.
    if (item.Attribute == MenuAttribute::Disabled) action->setEnabled(false);
  }
}

} // namespace

void BuildMenuBar(const MenuTemplate& menu, QMenuBar& bar,
                  const std::function<void(int id)>& onCommand) {
  AddItems(bar, menu.Items, menu.Context, onCommand);
}
