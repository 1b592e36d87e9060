// TWindow: a window object of the program and, while it exists, its native window (a Qt widget)
// with a 32-bit handle of its own. The object is made first and records the attributes the window
// is created with (title, position, size); Create makes the window, Destroy takes it away and
// keeps the object. Messages reach the window through its command table (event_table.h), either
// posted from any thread by handle (post_message.h) or dispatched on the window thread.
// Everything here but the handle look-ups and posting runs on the window thread.
#pragma once

#include "platform/widgets/event_table.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

class QEvent;
class TControl;
class TWindow;
class WindowHook;
struct DialogTemplate;

using HWND = std::uint32_t; // 0 is no window

// A window that cannot be created, or a template or control that cannot be found.
class TXWindow : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Flags of SetWindowPos: keep the size, keep the position, keep the place in the Z-order.
inline constexpr unsigned kSwpNoSize = 0x1;
inline constexpr unsigned kSwpNoMove = 0x2;
inline constexpr unsigned kSwpNoZOrder = 0x4;

// Creation attributes in pixels; a top-level window's x and y count from the screen's top-left
// corner, a control's from its parent's.
struct TWindowAttr {
  int X = 0;
  int Y = 0;
  int W = 0;
  int H = 0;
  bool HasPosition = false;
};

// What the windows tell the program as a whole: an error that left a command handler, and a
// window that has gone. The application listens; with no listener an error goes to standard
// error.
class TWindowListener {
public:
  virtual void HandlerFailed(const std::exception& error) = 0;
  virtual void WindowDestroyed(TWindow& window) = 0;

protected:
  ~TWindowListener() = default;
};

class TWindow : public TEventTable<TWindow, TEventHandler> {
public:
  TWindow(TWindow* parent, const char* title);
  ~TWindow() override;
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  // Creates the window from the recorded attributes, then calls SetupWindow; raises TXWindow
  // when it cannot. The window is not shown.
  virtual void Create();
  void Show();
  void Hide();
  // Shows a top-level window above the others and asks for it to take the keyboard (a window
  // manager may only mark it as wanting attention).
  void BringToFront();
  // Whether the window takes input (a control that does not is shown greyed); nothing before it
  // exists.
  void EnableWindow(bool enable);
  bool IsWindowEnabled() const;
  // Gives the window the keyboard focus within its top-level window; nothing before it exists.
  void SetFocus();
  // A top-level window so marked shows without taking the keyboard from the window the user was
  // typing in, as far as the desktop lets a program ask that (an X11 window manager does; a
  // Wayland compositor may give it the keyboard all the same). Call it before Create.
  void ShowWithoutFocus() { NoFocusOnShow = true; }
  // The shortcuts of `other`'s menus (Ctrl+D, Ctrl+Q, ...) work while this top-level window is
  // the active one too, as they do in `other`. Once both windows exist; they stay while both do.
  void UseShortcutsOf(const TWindow& other);
  // Destroys the window (and its controls' windows); the object remains.
  virtual void Destroy(int result = 0);
  // Destroys the window if CanClose agrees.
  virtual void CloseWindow(int result = 0);
  // True when the window and each of its controls agree to close.
  virtual bool CanClose();

  // Looks the message up in the command table and calls its handler (WM_COMMAND: the command in
  // param1). Returns false when no row matches. An exception that leaves a handler is reported
  // by the application and does not leave Dispatch. A handler must not delete its own window
  // object.
  bool Dispatch(std::uint32_t message, std::uint32_t param1, std::uint32_t param2,
                std::uint32_t* result = nullptr);

  // The handle of the window, 0 when there is none. Safe from any thread.
  HWND GetHandle() const { return Handle.load(std::memory_order_acquire); }
  TWindow* GetParent() const { return Parent; }
  // The window's widget, nullptr when there is none: the layer's own, and the tests'; the
  // program above speaks the layer's calls.
  QWidget* GetWidget() const { return Widget; }
  const std::string& GetCaption() const { return Title; }

  // Records x, y, w and h as the creation attributes and, if the window exists, also moves and
  // sizes it as far as `flags` allow. `insertAfter` is accepted for the Z-order and not used.
  void SetWindowPos(HWND insertAfter, int x, int y, int w, int h, unsigned flags);
  const TWindowAttr& GetAttributes() const { return Attr; }

  // The dialog template this window is built from; nullptr for windows that have none.
  virtual const DialogTemplate* GetTemplate() const { return nullptr; }

  // The one listener of all windows, or nullptr for none. Set on the window thread.
  static void SetListener(TWindowListener* listener);

  // The live window object for a handle, or nullptr. Any thread may look up; only the window
  // thread may use the object.
  static TWindow* FromHandle(HWND handle);
  // Queues `event` for the window of `handle` from any thread, never waiting. When there is no
  // such window (never was, or is gone) the event is deleted and the result is false.
  static bool PostEvent(HWND handle, QEvent* event);
  // The handle of the window whose widget this is, 0 when it has none.
  static HWND HandleOf(const QWidget& widget);

  // The class's own rows of its command table.
  static std::span<const TEventEntry> EventTable();

protected:
  // Makes the native widget; the default is a plain widget. May raise TXWindow.
  virtual QWidget* CreateWidget(QWidget* parentWidget);
  // Runs once the window exists: creates the windows of the controls.
  virtual void SetupWindow();
  // Events of the window's own widget, before Qt handles them; true when taken. Only the
  // layer's own classes take part.
  virtual bool HandleEvent(QEvent* event);
  // Called once the window is gone, whether destroyed here or with a parent widget.
  virtual void WindowGone() {}
  // The close request (from the system menu, the close button or the window list).
  virtual std::uint32_t EvClose(std::uint32_t, std::uint32_t);

private:
  friend class TControl;
  friend class WindowHook;

  void Attach(QWidget* widget);
  QWidget* Unlink();
  void Detach();
  void ForgetWidget();
  void DeleteWidget(QWidget* widget);

  TWindow* Parent;
  std::string Title;
  TWindowAttr Attr;
  bool NoFocusOnShow = false;
  std::vector<TControl*> Children;
  QPointer<QWidget> Widget;
  QPointer<QWidget> PendingDelete;
  WindowHook* Hook = nullptr;
  QMetaObject::Connection GoneConnection;
  std::atomic<HWND> Handle{0};
  int DispatchDepth = 0;
};
