#include "platform/widgets/frame_window.h"

#include "platform/widgets/menu_builder.h"
#include "platform/widgets/post_message.h"
#include "platform/widgets/templates.h"

#include <QDropEvent>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>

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

namespace {

// The local files a drag carries; links to anything else (web pages, remote files) are left.
std::vector<std::string> DroppedFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return paths;
}

} // namespace

void TFrameWindow::SetClientWindow(TWindow* client) {
  Client = client;
}

void TFrameWindow::DragAcceptFiles(bool accept) {
  AcceptsFiles = accept;
  if (QWidget* widget = GetWidget()) widget->setAcceptDrops(accept);
}

bool TFrameWindow::IsActiveWindow() const {
  QWidget* widget = GetWidget();
  return widget && widget->isActiveWindow();
}

QWidget* TFrameWindow::CreateWidget(QWidget* parentWidget) {
  auto window = std::make_unique<QMainWindow>(parentWidget);
  if (MenuId != 0 || Menu) BuildMenu(*window);
  window->setAcceptDrops(AcceptsFiles);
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
  if (QMenuBar* bar = window->menuBar()) need.setWidth(std::max(need.width(), bar->sizeHint().width()));
  window->resize(window->size().expandedTo(need));
}

// A drag is taken as a copy: the files stay where they are.
bool TFrameWindow::HandleEvent(QEvent* event) {
  const QEvent::Type type = event->type();
  if (AcceptsFiles && (type == QEvent::DragEnter || type == QEvent::DragMove)) {
    auto* drag = static_cast<QDropEvent*>(event);
    if (DroppedFiles(drag->mimeData()).empty()) {
      drag->ignore();
    } else {
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
    }
    return true;
  }
  if (AcceptsFiles && type == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    std::vector<std::string> paths = DroppedFiles(drop->mimeData());
    if (paths.empty()) {
      drop->ignore();
      return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    EvDropFiles(std::move(paths));
    return true;
  }
  return TWindow::HandleEvent(event);
}

void TFrameWindow::EvDropFiles(std::vector<std::string>) {}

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
