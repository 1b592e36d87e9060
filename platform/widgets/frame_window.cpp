#include "platform/widgets/frame_window.h"

#include "platform/widgets/menu_builder.h"
#include "platform/widgets/post_message.h"
#include "platform/widgets/templates.h"

#include <QMainWindow>
#include <QMenuBar>

#include <memory>
#include <string>

TFrameWindow::TFrameWindow(TWindow* parent, const char* title) : TWindow(parent, title) {}

void TFrameWindow::AssignMenu(int menuResourceId) {
  MenuId = menuResourceId;
  Menu = nullptr;
  if (GetWidget()) LoadMenu();
}

void TFrameWindow::AssignMenu(const MenuTemplate& menu) {
  MenuId = menu.Id;
  Menu = &menu;
  if (GetWidget()) LoadMenu();
}

QWidget* TFrameWindow::CreateWidget(QWidget* parentWidget) {
  auto window = std::make_unique<QMainWindow>(parentWidget);
  if (MenuId != 0 || Menu) BuildMenu(*window);
  return window.release();
}

void TFrameWindow::LoadMenu() {
  BuildMenu(*static_cast<QMainWindow*>(GetWidget()));
}

void TFrameWindow::BuildMenu(QMainWindow& window) {
  const MenuTemplate* menu = Menu ? Menu : FindMenuTemplate(MenuId);
  if (!menu)
    throw TXWindow("Cannot load menu " + std::to_string(MenuId) +
                   ": there is no such menu template");
  auto* bar = new QMenuBar(&window);
  // Menu commands are posted, as the system posts them, so that a handler runs from the
  // message loop and not from inside the menu's own event handling.
  BuildMenuBar(*menu, *bar, [target = &window](int id) {
    WinPostMsg(TWindow::HandleOf(*target), WM_COMMAND, std::uint32_t(id), 0);
  });
  window.setMenuBar(bar);
}
