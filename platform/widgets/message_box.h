// Message boxes: a caption, a text, an icon and one OK button, or a question with a button that
// goes on and one that cancels, modal to the whole program. The call returns once the user has
// closed the box; messages keep being delivered meanwhile. Runs on the window thread only.
#pragma once

#include "platform/widgets/window.h"

enum class TMessageIcon { Information, Warning, Error };

// Shows the box centred over the window of `owner`, or on its own when there is no such window.
void WinMessageBox(HWND owner, const char* text, const char* caption, TMessageIcon icon);

// Asks the question `text` with the buttons `goOnText` (such as "~Encode..."), the default, and
// Cancel, Escape's. True when the user chose to go on.
bool WinQuestionBox(HWND owner, const char* text, const char* caption, const char* goOnText);
