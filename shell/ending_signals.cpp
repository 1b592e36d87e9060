#include "shell/ending_signals.h"

#include "platform/files/temporary_names.h"
#include "platform/posix/fatal_signals.h"

#include <csignal>
#include <cstdlib>

namespace {

void EndBySignal(int signal) {
  RemoveTemporaryFiles();
  EndByDefaultAction(signal);
}

} // namespace

void InstallEndingSignalHandlers() {
  // A reader of an output FIFO that goes away, or a file-size limit, fails that job's write
  // (EPIPE, EFBIG), reported as any failed write, instead of ending every job with the program.
  struct sigaction ignored {};
  sigemptyset(&ignored.sa_mask);
  ignored.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignored, nullptr);
  sigaction(SIGXFSZ, &ignored, nullptr);
  HandleFatalSignals(EndBySignal, {SIGPIPE, SIGXFSZ});
  // An end through exit() while jobs run (the windowing library ends the program so when its
  // display connection breaks) takes the hidden files with it too.
  std::atexit(RemoveTemporaryFiles);
}
