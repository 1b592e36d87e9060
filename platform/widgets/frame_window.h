// TFrameWindow: a main window with a title bar, system menu, sizing border, minimise and
// maximise buttons and, when a menu is assigned, a menu bar built from a menu template. Menu
// commands arrive as WM_COMMAND messages with the item's id. It has no client window.
#pragma once

#include "platform/widgets/menu_template.h"
#include "platform/widgets/window.h"

class QMainWindow;

class TFrameWindow : public TWindow {
public:
  TFrameWindow(TWindow* parent, const char* title);

  // Records the menu; it is built when the window is created, or at once when the window
  // exists. Creating the window raises TXWindow when there is no menu template with this id.
  void AssignMenu(int menuResourceId);
  void AssignMenu(const MenuTemplate& menu);

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;

private:
  void LoadMenu();
  void BuildMenu(QMainWindow& window);

  int MenuId = 0;
  const MenuTemplate* Menu = nullptr;
};
