#include "shell/ending_signals.h"

#include "platform/posix/temporary_names.h"

#include <csignal>

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

void EndBySignal(int signal) {
  RemoveTemporaryFiles();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
}

} // namespace

void InstallEndingSignalHandlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  for (int signal : kEndingSignals)
    sigaddset(&action.sa_mask, signal);
  action.sa_handler = EndBySignal;
  for (int signal : kEndingSignals) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}
