// What a dialog's frame asks of the window manager on X11: the title bar and the border that its
// template names, a close button only with a system menu, and never a minimise or maximise button
// or a sizing border, since a dialog keeps its size. Qt describes a title bar without buttons by
// the window's functions alone, which leaves the decorations to the window manager's defaults
// (all of them); these hints name the decorations too. Elsewhere (offscreen, Wayland) it does
// nothing.
#pragma once

#include <cstdint>

class QWidget;

// `frameStyle` holds the template's frame styles (kFrameTitleBar, kFrameSystemMenu, ...). Call
// it once the window has its native window and before it is first shown: window managers read
// these hints when a window maps.
void SetFrameHints(QWidget& window, std::uint32_t frameStyle);
