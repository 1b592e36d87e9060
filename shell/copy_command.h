// Copy as Base64 and Copy as Data URI: the file chosen in the open dialog of Encode goes on the
// clipboard as its Base64 on one line, or as a data: URI of its media type, and the main window
// says so for a while. A file too large for the clipboard, or one with no size (a pipe, a
// device), is offered to Encode into a file instead.
#pragma once

#include "shell/frame_actions.h"

#include <cstdint>

class CopyCommand {
public:
  enum class Form { Base64, DataUri };

  // The largest file that goes on the clipboard; a larger one is offered to Encode instead.
  static constexpr std::uint64_t kLimit = std::uint64_t{64} << 20;

  // `frame` outlives the command.
  explicit CopyCommand(const FrameActions& frame);

  // Asks for the file and puts it on the clipboard in `form`.
  void Copy(Form form);

private:
  const FrameActions& Frame;
};
