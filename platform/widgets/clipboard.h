// The desktop's clipboard, as the program reads it and puts text on it. Text put there is served
// by the program, to every program that asks, until another program takes the clipboard or this
// one ends; a clipboard manager, where the desktop runs one, keeps it after that. Runs on the
// window thread.
#pragma once

#include "platform/widgets/transfer_data.h"

#include <string>

// What the clipboard holds now: files copied in a file manager, or text.
TTransferData ReadClipboard();

// Puts `text` on the clipboard as plain text, replacing what it held.
void PutTextOnClipboard(const std::string& text);
