#include "platform/widgets/post_message.h"

#include "platform/widgets/text.h"
#include "platform/widgets/window_events.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

namespace {

// The widget of a live window, when called on the window thread.
QWidget* WidgetOnWindowThread(HWND window) {
  // The thread is checked before the handle is looked up, since Qt widgets may be used on the
  // application's thread alone.
  auto* application = QCoreApplication::instance();
  if (!application || QThread::currentThread() != application->thread()) return nullptr;
  TWindow* found = TWindow::FromHandle(window);
  return found ? found->GetWidget() : nullptr;
}

} // namespace

bool WinPostMsg(HWND window, std::uint32_t message, std::uint32_t param1, std::uint32_t param2) {
  return TWindow::PostEvent(window, new TMessageEvent(message, param1, param2));
}

bool WinSetWindowText(HWND window, const char* text) {
  QWidget* widget = WidgetOnWindowThread(window);
  if (!widget) return false;
  SetWidgetText(*widget, FromText(text));
  return true;
}

