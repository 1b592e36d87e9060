#include "platform/widgets/frame_window.h"

#include "platform/widgets/menu_builder.h"
#include "platform/widgets/post_message.h"
#include "platform/widgets/templates.h"
#include "platform/widgets/transfer_data.h"

#include <QDropEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>

#include <algorithm>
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

void TFrameWindow::SetClientWindow(TWindow* client) {
  Client = client;
}

void TFrameWindow::DragAcceptFiles(bool accept) {
  AcceptsFiles = accept;
  if (QWidget* widget = GetWidget()) widget->setAcceptDrops(AcceptsFiles || AcceptsText);
}

void TFrameWindow::DragAcceptText(bool accept) {
  AcceptsText = accept;
  if (QWidget* widget = GetWidget()) widget->setAcceptDrops(AcceptsFiles || AcceptsText);
}

bool TFrameWindow::IsActiveWindow() const {
  QWidget* widget = GetWidget();
  return widget && widget->isActiveWindow();
}

QWidget* TFrameWindow::CreateWidget(QWidget* parentWidget) {
  auto window = std::make_unique<QMainWindow>(parentWidget);
  if (MenuId != 0 || Menu) BuildMenu(*window);
  window->setAcceptDrops(AcceptsFiles || AcceptsText);
  return window.release();
}

// The window starts at its recorded size, grown where the font in use needs more room for the
// whole menu bar and what the client window asks for.
void TFrameWindow::SetupWindow() {
  TWindow::SetupWindow();
  auto* window = static_cast<QMainWindow*>(GetWidget());
  if (Client && Client->GetWidget()) window->setCentralWidget(Client->GetWidget());
  window->ensurePolished();
  QSize need = window->sizeHint();
  // menuWidget, not menuBar, which would make a bar for a window that has none.
  if (const QWidget* bar = window->menuWidget())
    need.setWidth(std::max(need.width(), bar->sizeHint().width()));
  window->resize(window->size().expandedTo(need));
}

// A drag is taken as a copy: the files stay where they are, the text where it was.
bool TFrameWindow::HandleEvent(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
    return TWindow::HandleEvent(event);
  if (!AcceptsFiles && !AcceptsText) return TWindow::HandleEvent(event);
  auto* drop = static_cast<QDropEvent*>(event);
  const QMimeData* offered = drop->mimeData();
  std::vector<std::string> files = AcceptsFiles ? LocalFiles(offered) : std::vector<std::string>();
  const bool text = files.empty() && AcceptsText && offered && offered->hasText();
  if (files.empty() && !text) {
    drop->ignore();
    return true;
  }
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type != QEvent::Drop) return true;
  if (!files.empty())
    EvDropFiles(std::move(files));
  else
    EvDropText(ReadTransferData(offered).Text);
  return true;
}

void TFrameWindow::EvDropFiles(std::vector<std::string>) {}

void TFrameWindow::EvDropText(std::string) {}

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
