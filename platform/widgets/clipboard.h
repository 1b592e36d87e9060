// The desktop's clipboard, as the program reads it and puts text on it. Text put there is served
// by the program, to every program that asks, until another program takes the clipboard or this
// one ends; a clipboard manager, where the desktop runs one, keeps it after that. Runs on the
// window thread.
#pragma once

#include "platform/widgets/transfer_data.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What the clipboard holds now: files copied in a file manager, or text of at most `textLimit`
// bytes (TextTooLarge when there is more). Another program's text on X is read a piece at a time
// and held once, and reading stops past the limit; elsewhere Qt reads it whole first.
TTransferData ReadClipboard(std::uint64_t textLimit);

// Hands the clipboard's whole text, whatever its size, to `write` a piece at a time (false from it
// stops). False when the text could not be read whole or `write` stopped.
bool CopyClipboardText(const std::function<bool(std::string_view piece)>& write);

// Puts `text` on the clipboard as plain text, replacing what it held.
void PutTextOnClipboard(const std::string& text);

// Text made for the clipboard in the buffer the clipboard then serves it from, so that a large
// text is not copied on its way there. Room that is reserved and not yet written costs no memory
// until it is. May be made on any thread, and handed to the window thread.
class TClipboardText {
public:
  void Reserve(std::size_t size) { Bytes.reserve(static_cast<qsizetype>(size)); }
  // Makes the text `count` bytes longer and returns where they go, for the caller to fill.
  char* Extend(std::size_t count) {
    const qsizetype at = Bytes.size();
    Bytes.resize(at + static_cast<qsizetype>(count));
    return Bytes.data() + at;
  }
  std::size_t Size() const { return static_cast<std::size_t>(Bytes.size()); }
  std::string_view View() const {
    return {Bytes.constData(), static_cast<std::size_t>(Bytes.size())};
  }

private:
  friend void PutTextOnClipboard(TClipboardText text);
  QByteArray Bytes;
};

// Puts `text` on the clipboard as plain text, held there without a copy.
void PutTextOnClipboard(TClipboardText text);
