#include "cli/signals.h"

#include "cli/progress_line.h"
#include "platform/posix/temporary_names.h"

#include <csignal>

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

void EndBySignal(int signal) {
  RemoveTemporaryFiles();
  ProgressLine::EraseForExit();
  // The default action, now that the handler is done, ends the program with the signal's status.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
}

void Resized(int) {
  ProgressLine::NoteResize();
}

} // namespace

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals)
    sigaddset(&set, signal);
  return set;
}

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_mask = EndingSignals();
  action.sa_handler = EndBySignal;
  for (int signal : kEndingSignals) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }

  struct sigaction resized {};
  sigemptyset(&resized.sa_mask);
  resized.sa_handler = Resized;
  resized.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &resized, nullptr);

  struct sigaction ignored {};
  sigemptyset(&ignored.sa_mask);
  ignored.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignored, nullptr);
}
