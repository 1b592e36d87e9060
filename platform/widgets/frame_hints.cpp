/*
 * Turns a template's frame styles into Motif hints and stores them on the window's X11 property,
 * where a window manager can read them. Without an X11 connection it does nothing.
 */
#include "platform/widgets/frame_hints.h"

#include "platform/widgets/dialog_template.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// The Motif window manager hints, as every X11 window manager that reads them knows them.
constexpr std::uint32_t kHintFunctions = 1u << 0;
constexpr std::uint32_t kHintDecorations = 1u << 1;
constexpr std::uint32_t kFunctionMove = 1u << 2;
constexpr std::uint32_t kFunctionClose = 1u << 5;
constexpr std::uint32_t kDecorationBorder = 1u << 1;
constexpr std::uint32_t kDecorationTitle = 1u << 3;
constexpr std::uint32_t kDecorationMenu = 1u << 4;

// Passes 0 for only_if_exists, so the server creates a missing atom; a failed request gives no
// reply and yields XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The hints as the _MOTIF_WM_HINTS property holds them.
struct FrameHints {
  std::uint32_t Flags;
  std::uint32_t Functions;
  std::uint32_t Decorations;
  std::uint32_t InputMode;
  std::uint32_t Status;
};

FrameHints FrameHintsFor(std::uint32_t frameStyle) {
  // Both flags are set even for style 0, so zero fields ask for no functions or decorations. Title
  // bar plus system menu gives Functions 4 | 32 = 36 and Decorations 8 | 16 = 24.
  FrameHints hints{kHintFunctions | kHintDecorations, 0, 0, 0, 0};
  if (frameStyle & kFrameTitleBar) {
    hints.Functions |= kFunctionMove;
    hints.Decorations |= kDecorationTitle;
  }
  if (frameStyle & (kFrameThinBorder | kFrameDialogBorder)) hints.Decorations |= kDecorationBorder;
  if (frameStyle & kFrameSystemMenu) {
    hints.Functions |= kFunctionClose;
    hints.Decorations |= kDecorationMenu;
  }
  return hints;
}

} // namespace

void SetFrameHints(QWidget& window, std::uint32_t frameStyle) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* connection = x11->connection();
  const xcb_atom_t property = Atom(connection, "_MOTIF_WM_HINTS");
  if (property == XCB_ATOM_NONE) return;
  const FrameHints hints = FrameHintsFor(frameStyle);
  // Format 32 and count 5 must match the fields of FrameHints; winId() creates the native window
  // if there is none yet.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), property,
                      property, 32, 5, &hints);
  // xcb buffers requests, so without this the change could stay unsent.
  xcb_flush(connection);
}
