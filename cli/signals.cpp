#include "cli/signals.h"

#include "cli/progress_line.h"
#include "platform/files/temporary_names.h"
#include "platform/posix/fatal_signals.h"

#include <csignal>
#include <mutex>

namespace {

sigset_t gEnding;

void EndBySignal(int signal) {
  RemoveTemporaryFiles();
  ProgressLine::EraseForExit();
  EndByDefaultAction(signal);
}

void Resized(int) {
  ProgressLine::NoteResize();
}

} // namespace

sigset_t EndingSignals() {
  return gEnding;
}

namespace {

// The handlers that tidy up, once: there is something to tidy only from the first temporary file
// that keeps its name while it is written, or the first progress line, on. Until then every
// signal keeps its default action, which ends the program by it all the same.
void HandleEndingSignals() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    HandleFatalSignals(EndBySignal, {SIGXFSZ});
    struct sigaction resized {};
    sigemptyset(&resized.sa_mask);
    resized.sa_handler = Resized;
    resized.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &resized, nullptr);
  });
}

} // namespace

void InstallSignalHandlers() {
  // A write past the file-size limit then fails with EFBIG, reported as any failed write.
  struct sigaction ignored {};
  sigemptyset(&ignored.sa_mask);
  ignored.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignored, nullptr);

  // The signals from outside that the handlers take, once they are in place; a crash comes to
  // the thread that crashed, blocked or not: it is no signal to keep from one.
  sigemptyset(&gEnding);
  for (const int signal : FatalSignals())
    if (signal != SIGXFSZ && !IsCrashSignal(signal)) sigaddset(&gEnding, signal);
  GuardTemporaryNames(HandleEndingSignals, gEnding);
}

void PrepareForProgressLine() {
  HandleEndingSignals();
}
