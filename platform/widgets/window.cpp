#include "platform/widgets/window.h"

#include "platform/widgets/control.h"
#include "platform/widgets/text.h"
#include "platform/widgets/window_events.h"

#include <QCoreApplication>
#include <QAction>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <unordered_map>

QEvent::Type MessageEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

QEvent::Type RepaintEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

namespace {

constexpr const char* kHandleProperty = "kestravoHandle";

TWindowListener* gListener = nullptr;

void TellDestroyed(TWindow& window) {
  if (gListener) gListener->WindowDestroyed(window);
}

// The live windows by handle. A window is listed from the moment its widget exists until just
// before the widget goes, and events are posted while the lock is held, so a poster never
// reaches a widget that is being deleted.
struct Registry {
  struct Entry {
    TWindow* Window;
    QObject* Target;
  };
  std::mutex Lock;
  std::unordered_map<HWND, Entry> Windows;
  HWND LastHandle = 0;
};

Registry& Windows() {
  static Registry registry;
  return registry;
}

HWND Register(TWindow* window, QObject* target) {
  Registry& registry = Windows();
  std::lock_guard lock(registry.Lock);
  // Handles are never reused, so a message meant for a window that has gone cannot reach a
  // newer one.
  do {
    ++registry.LastHandle;
  } while (registry.LastHandle == 0 || registry.Windows.count(registry.LastHandle));
  registry.Windows.emplace(registry.LastHandle, Registry::Entry{window, target});
  return registry.LastHandle;
}

void Unregister(HWND handle) {
  Registry& registry = Windows();
  std::lock_guard lock(registry.Lock);
  registry.Windows.erase(handle);
}

// Posters hold the registry's lock while they post. Taking it once on the window thread before
// an event is read makes everything a poster wrote into the event visible here, also to tools
// such as ThreadSanitizer that cannot see the lock inside Qt's own queue.
void SynchronizeWithPosters() {
  Registry& registry = Windows();
  std::lock_guard lock(registry.Lock);
}

} // namespace

// Watches the widget of one window: hands its events to the window first, and tells it when
// the widget goes with a parent.
class WindowHook : public QObject {
public:
  WindowHook(TWindow* owner, QWidget* widget) : QObject(widget), Owner(owner) {
    widget->installEventFilter(this);
  }

  TWindow* Owner;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != parent() || !Owner) return false;
    SynchronizeWithPosters();
    return Owner->HandleEvent(event);
  }
};

std::span<const TEventEntry> TWindow::EventTable() {
  static constexpr TEventEntry kRows[] = {
      MessageEntry<&TWindow::EvClose>(WM_CLOSE),
  };
  return kRows;
}

TWindow::TWindow(TWindow* parent, const char* title) : Parent(parent), Title(title ? title : "") {}

TWindow::~TWindow() {
  // Controls that are still here go with their parent, as their owner.
  while (!Children.empty())
    delete Children.back();
  Detach();
  if (PendingDelete) DeleteWidget(PendingDelete);
}

void TWindow::Create() {
  if (Widget) return;
  QWidget* parentWidget = Parent ? Parent->GetWidget() : nullptr;
  QWidget* widget = CreateWidget(parentWidget);
  if (!widget) throw TXWindow("Cannot create the window \"" + Title + "\"");
  Attach(widget);
  if (widget->isWindow() && !Title.empty()) widget->setWindowTitle(FromText(Title.c_str()));
  // Qt tells an X11 window manager so (a user time of 0), and activates nothing itself.
  if (NoFocusOnShow && widget->isWindow()) widget->setAttribute(Qt::WA_ShowWithoutActivating);
  if (Attr.HasPosition) {
    if (widget->isWindow()) {
      widget->move(Attr.X, Attr.Y);
      widget->resize(Attr.W, Attr.H);
    } else {
      widget->setGeometry(Attr.X, Attr.Y, Attr.W, Attr.H);
    }
  }
  try {
    SetupWindow();
  } catch (...) {
    Destroy();
    throw;
  }
}

void TWindow::Show() {
  if (Widget) Widget->show();
}

// The actions of the menus answer their shortcuts wherever one of the widgets they were added to
// is in the active window.
void TWindow::UseShortcutsOf(const TWindow& other) {
  if (!Widget || !other.GetWidget()) return;
  for (QAction* action : other.GetWidget()->findChildren<QAction*>())
    if (!action->shortcut().isEmpty() && !Widget->actions().contains(action))
      Widget->addAction(action);
}

void TWindow::BringToFront() {
  if (!Widget) return;
  Widget->show();
  Widget->raise();
  Widget->activateWindow();
}

void TWindow::Hide() {
  if (Widget) Widget->hide();
}

void TWindow::EnableWindow(bool enable) {
  if (Widget) Widget->setEnabled(enable);
}

bool TWindow::IsWindowEnabled() const {
  return Widget && Widget->isEnabled();
}

void TWindow::SetFocus() {
  if (Widget) Widget->setFocus(Qt::OtherFocusReason);
}

void TWindow::Destroy(int) {
  if (!Widget && GetHandle() == 0) return;
  for (TControl* child : Children)
    child->Destroy();
  Detach();
  WindowGone();
  TellDestroyed(*this);
}

void TWindow::CloseWindow(int result) {
  if (CanClose()) Destroy(result);
}

bool TWindow::CanClose() {
  return std::all_of(Children.begin(), Children.end(),
                     [](TControl* child) { return child->CanClose(); });
}

bool TWindow::Dispatch(std::uint32_t message, std::uint32_t param1, std::uint32_t param2,
                       std::uint32_t* result) {
  const TEventEntry* entry = message == WM_COMMAND ? Find(0, param1) : Find(message, 0);
  if (!entry) return false;
  std::uint32_t value = 0;
  ++DispatchDepth;
  try {
    value = entry->Handler(*this, param1, param2);
  } catch (const std::exception& error) {
    if (gListener)
      gListener->HandlerFailed(error);
    else
      std::fprintf(stderr, "%s\n", error.what());
  }
  --DispatchDepth;
  if (result) *result = value;
  return true;
}

void TWindow::SetWindowPos(HWND, int x, int y, int w, int h, unsigned flags) {
  Attr = TWindowAttr{x, y, w, h, true};
  if (!Widget) return;
  if (!(flags & kSwpNoMove)) Widget->move(x, y);
  if (!(flags & kSwpNoSize)) Widget->resize(w, h);
}

void TWindow::SetListener(TWindowListener* listener) {
  gListener = listener;
}

TWindow* TWindow::FromHandle(HWND handle) {
  Registry& registry = Windows();
  std::lock_guard lock(registry.Lock);
  auto found = registry.Windows.find(handle);
  return found == registry.Windows.end() ? nullptr : found->second.Window;
}

bool TWindow::PostEvent(HWND handle, QEvent* event) {
  Registry& registry = Windows();
  std::lock_guard lock(registry.Lock);
  auto found = registry.Windows.find(handle);
  if (found == registry.Windows.end()) {
    delete event;
    return false;
  }
  QCoreApplication::postEvent(found->second.Target, event);
  return true;
}

HWND TWindow::HandleOf(const QWidget& widget) {
  return widget.property(kHandleProperty).toUInt();
}

QWidget* TWindow::CreateWidget(QWidget* parentWidget) {
  return new QWidget(parentWidget);
}

void TWindow::SetupWindow() {
  for (TControl* child : Children)
    child->Create();
}

bool TWindow::HandleEvent(QEvent* event) {
  if (event->type() == QEvent::Show || event->type() == QEvent::Move) {
    for (TControl* child : Children)
      child->FollowOuterCorner();
  }
  if (event->type() == MessageEventType()) {
    auto* message = static_cast<TMessageEvent*>(event);
    Dispatch(message->Message, message->Param1, message->Param2);
    return true;
  }
  if (event->type() == QEvent::Close && Widget && Widget->isWindow()) {
    // The request goes through the command table like any other message, after the widget's
    // own event has been answered: the window decides, Qt closes nothing by itself.
    event->ignore();
    PostEvent(GetHandle(), new TMessageEvent(WM_CLOSE, 0, 0));
    return true;
  }
  return false;
}

std::uint32_t TWindow::EvClose(std::uint32_t, std::uint32_t) {
  CloseWindow(0);
  return 0;
}

void TWindow::Attach(QWidget* widget) {
  Widget = widget;
  Hook = new WindowHook(this, widget);
  // The destroyed signal comes before a widget's children are deleted, so the hook still
  // carries it when a parent widget takes this one along.
  GoneConnection = QObject::connect(widget, &QObject::destroyed, Hook, [this] { ForgetWidget(); });
  HWND handle = Register(this, widget);
  widget->setProperty(kHandleProperty, handle);
  Handle.store(handle, std::memory_order_release);
}

// Ends the link between the object and its widget and gives the widget back. The handle is
// withdrawn first, so that no message can be posted to a widget on its way out.
QWidget* TWindow::Unlink() {
  HWND handle = Handle.exchange(0, std::memory_order_acq_rel);
  if (handle) Unregister(handle);
  QObject::disconnect(GoneConnection);
  if (Hook) Hook->Owner = nullptr;
  Hook = nullptr;
  QWidget* widget = Widget;
  Widget = nullptr;
  if (widget) widget->setProperty(kHandleProperty, 0);
  return widget;
}

void TWindow::Detach() {
  if (QWidget* widget = Unlink()) {
    widget->hide();
    DeleteWidget(widget);
  }
}

// The widget went with its parent widget: the object forgets it and its controls' widgets,
// which go along with it.
void TWindow::ForgetWidget() {
  if (!Hook) return;
  Unlink();
  for (TControl* child : Children)
    child->ForgetWidget();
  WindowGone();
  TellDestroyed(*this);
}

void TWindow::DeleteWidget(QWidget* widget) {
  // A widget whose own event is being handled further up the stack must outlive that event.
  if (DispatchDepth > 0) {
    PendingDelete = widget;
    widget->deleteLater();
  } else {
    PendingDelete = nullptr;
    delete widget;
  }
}
