// TFrameWindow: a main window with a title bar, system menu, sizing border, minimise and
// maximise buttons and, when a menu is assigned, a menu bar built from a menu template. Menu
// commands arrive as WM_COMMAND messages with the item's id. A client window, when it has one,
// fills the rest of the frame. It starts at its recorded size, or larger where its menu bar or
// its client window needs more room at the font in use. It may take files dropped on it from a
// file manager, and text dropped from a browser or an editor.
#pragma once

#include "platform/widgets/menu_template.h"
#include "platform/widgets/window.h"

#include <string>
#include <vector>

class QMainWindow;

class TFrameWindow : public TWindow {
public:
  TFrameWindow(TWindow* parent, const char* title);

  // Records the menu; it is built when the window is created, or at once when the window
  // exists. Creating the window raises TXWindow when there is no menu template with this id.
  void AssignMenu(int menuResourceId);
  void AssignMenu(const MenuTemplate& menu);

  // Makes `client`, a control of this frame, the window that fills the frame below its menu bar.
  // Takes effect when the frame's window is created.
  void SetClientWindow(TWindow* client);
  TWindow* GetClientWindow() const { return Client; }

  // Whether files dropped on the window are taken; they then arrive at EvDropFiles. Takes
  // effect at once when the window exists, else when it is created.
  void DragAcceptFiles(bool accept);
  // Whether dropped text is taken too; it then arrives at EvDropText. A drag that carries local
  // files is taken as files.
  void DragAcceptText(bool accept);

  // True while this window is the one that takes the keyboard, the one the user works in.
  bool IsActiveWindow() const;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void SetupWindow() override;
  bool HandleEvent(QEvent* event) override;

  // The files just dropped on the window, by their local paths in the order the drag gave them.
  // Called from within the drop, which the file manager waits for: it must not wait itself.
  virtual void EvDropFiles(std::vector<std::string> paths);
  // The text just dropped, in the locale's encoding; the same holds as for files.
  virtual void EvDropText(std::string text);

private:
  void LoadMenu();
  void BuildMenu(QMainWindow& window);

  int MenuId = 0;
  const MenuTemplate* Menu = nullptr;
  TWindow* Client = nullptr;
  bool AcceptsFiles = false;
  bool AcceptsText = false;
};
