// The progress line of one conversion on standard error, which must be a terminal: the percent,
// the bytes done of the total, the rate and the time left, as wide as the terminal.
//
//    45% [##########            ] 12.3 MiB / 27.0 MiB  11.9 MiB/s  0:01 left
//
// An input without a length (a pipe) shows the bytes done, the rate and the time so far. A thread
// of its own draws the line at most ten times a second and takes the terminal's new width after
// SIGWINCH. Finish ends the line with a newline after a success and erases it otherwise, so the
// next message or the shell's prompt starts on a clean line.
#pragma once

#include "platform/files/input_file.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class ProgressLine {
public:
  enum class Outcome { Succeeded, Failed };

  explicit ProgressLine(const TFile& input);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  // Erases the line when Finish was not called.
  ~ProgressLine();

  // Draws the last state and stops the thread: the line stays after a success, ended by a newline,
  // and is erased after a failure.
  void Finish(Outcome outcome);

  // For the handler of SIGWINCH: the next drawing asks the terminal for its width again.
  static void NoteResize() noexcept;

  // For the handler of a signal that ends the program: erases the line if one is shown, and no
  // line is drawn after it. Safe in a signal handler on any thread but the line's own, which
  // blocks those signals.
  static void EraseForExit() noexcept;

private:
  void Run();

  const TFile& Input;
  std::mutex Lock;
  std::condition_variable Wake;
  bool Finishing = false;
  Outcome Result = Outcome::Failed;
  std::thread Drawer;
};
