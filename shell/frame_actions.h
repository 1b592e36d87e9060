// What the main window does for the classes that carry out its commands (Paste, Copy as Base64,
// Copy as Data URI): the window their dialogs and boxes belong to, and the window's own ways of
// taking files and text, starting a job, listing jobs and telling the user something in its
// client area.
#pragma once

#include "shell/save_names.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TWindow;

// Where text to be decoded came from, as its messages name it.
enum class TextSource { Clipboard, Drop };

struct FrameActions {
  // The dialogs and boxes of a command are modal to it.
  TWindow* Owner = nullptr;
  // Files to convert each in its direction, as if dropped on the window.
  std::function<void(std::vector<std::string> paths)> OpenFiles;
  // Text to decode that has no file of its own.
  std::function<void(std::string text, TextSource source)> OpenText;
  std::function<void(Conversion conversion, const std::string& inputPath,
                     const std::string& outputPath)>
      StartConversion;
  // A line shown in the window for a while, and heard by screen readers.
  std::function<void(const std::string& note)> ShowNote;
  // Shows the jobs' rows anew, after one has come or gone.
  std::function<void()> RefreshJobs;
  // Posts, from any thread, the message that brings the end of copy job `number` to the window
  // thread (to CopyCommand::Finish); false when the window is gone.
  std::function<bool(std::uint32_t number)> PostCopyFinished;
};
