// Edit, Paste, and the decoding of text that has no file of its own (pasted, or dropped on the
// main window): files on the clipboard go the way dropped files go, text to the window's own
// handler of text; Base64 text, or a data: URI with a Base64 payload, goes to the save dialog of
// decoding, which offers "pasted" with the suffix of the decoded content (or of the URI's media
// type), and is then decoded into the chosen file as a job like any other. Anything else is told
// of in a box that shows how it starts.
#pragma once

#include "shell/frame_actions.h"

#include <string_view>

class PasteCommand {
public:
  // `frame` outlives the command.
  explicit PasteCommand(const FrameActions& frame);

  // Edit, Paste: what the clipboard holds now goes to the frame's OpenFiles or OpenText, or is
  // told of.
  void Paste();

  // Asks where decoding `text` goes and starts that job, or tells why the text is not decoded.
  void DecodeText(std::string_view text, TextSource source);

private:
  const FrameActions& Frame;
};
