// The text on the X clipboard, read over a connection of the program's own, a piece at a time as
// its owner sends it, so that what is read is bounded by what it is for and nothing is held twice:
// Qt's own reading takes the whole text into memory and converts it, several times its size, before
// the program sees any of it. Runs on the thread that calls it, which waits for the owner (a few
// seconds at most for each piece).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

enum class XClipboardResult {
  Whole,       // every byte of the text was handed on
  TooLarge,    // the text holds more than the limit: reading stopped one piece past it
  Stopped,     // the taker asked to stop
  NoText,      // the owner offers no text
  Unavailable, // no X display, no owner, or an owner that does not answer in time
};

// Reads the clipboard's text (UTF8_STRING, else STRING) and hands it to `take` in pieces; `take`
// returns false to stop. `sizeHint` receives, before the first piece, the size the owner
// announces (0 when it announces none, as xclip does for a large text). No piece is handed on that would bring
// the text past `limit`.
XClipboardResult ReadXClipboardText(std::uint64_t limit,
                                    const std::function<void(std::uint64_t size)>& sizeHint,
                                    const std::function<bool(std::string_view piece)>& take);
