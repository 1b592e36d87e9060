#include "cli/signals.h"

#include "cli/progress_line.h"
#include "platform/files/temporary_names.h"
#include "platform/posix/fatal_signals.h"

#include <csignal>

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

void InstallSignalHandlers() {
  // A write past the file-size limit then fails with EFBIG, reported as any failed write.
  struct sigaction ignored {};
  sigemptyset(&ignored.sa_mask);
  ignored.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignored, nullptr);

  gEnding = HandleFatalSignals(EndBySignal, {SIGXFSZ});
  // A crash comes to the thread that crashed, blocked or not: it is no signal to keep from one.
  for (const int signal : FatalSignals())
    if (IsCrashSignal(signal)) sigdelset(&gEnding, signal);

  struct sigaction resized {};
  sigemptyset(&resized.sa_mask);
  resized.sa_handler = Resized;
  resized.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &resized, nullptr);
}
