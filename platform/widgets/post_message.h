// Messages and texts of windows by handle. WinPostMsg may be called from any thread: it queues
// the message for the window's thread and returns at once; the window's command table handles
// it there, once. The text calls run on the window thread only (elsewhere they do nothing).
#pragma once

#include "platform/widgets/window.h"

#include <cstdint>

// True when the message was queued; false when there is no such window (a message to a window
// that is gone is dropped).
bool WinPostMsg(HWND window, std::uint32_t message, std::uint32_t param1, std::uint32_t param2);

// Sets a window's title, or a control's text. False when there is no such window.
bool WinSetWindowText(HWND window, const char* text);

