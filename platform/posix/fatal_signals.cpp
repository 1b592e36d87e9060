#include "platform/posix/fatal_signals.h"

#include <algorithm>

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGTRAP, SIGILL, SIGFPE, SIGSYS};

// SIGKILL is absent because no handler can be installed for it.
constexpr int kOtherFatalSignals[] = {SIGHUP,    SIGINT,  SIGQUIT, SIGPIPE, SIGALRM,
                                      SIGTERM,   SIGUSR1, SIGUSR2, SIGPOLL, SIGPROF,
                                      SIGVTALRM, SIGXCPU, SIGXFSZ, SIGPWR,  SIGSTKFLT};

} // namespace

std::vector<int> FatalSignals() {
  std::vector<int> signals(std::begin(kOtherFatalSignals), std::end(kOtherFatalSignals));
  signals.insert(signals.end(), std::begin(kCrashSignals), std::end(kCrashSignals));
  // The C library keeps the first few real-time signals for itself; SIGRTMIN is the first left.
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
    signals.push_back(signal);
  return signals;
}

bool IsCrashSignal(int signal) {
  return std::find(std::begin(kCrashSignals), std::end(kCrashSignals), signal) !=
         std::end(kCrashSignals);
}

sigset_t HandleFatalSignals(void (*handler)(int), std::initializer_list<int> except) {
  std::vector<int> handled;
  for (const int signal : FatalSignals())
    if (std::find(except.begin(), except.end(), signal) == except.end()) handled.push_back(signal);
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  for (const int signal : handled)
    sigaddset(&action.sa_mask, signal);
  action.sa_handler = handler;
  sigset_t installed;
  sigemptyset(&installed);
  // One call a signal: the handler goes in and the old action comes back, and only a signal that
  // was ignored gets that back in a second call.
  for (const int signal : handled) {
    struct sigaction old {};
    if (sigaction(signal, &action, &old) != 0) continue;
    if (old.sa_handler == SIG_IGN && (old.sa_flags & SA_SIGINFO) == 0) {
      sigaction(signal, &old, nullptr);
      continue;
    }
    sigaddset(&installed, signal);
  }
  return installed;
}

void EndByDefaultAction(int signal) noexcept {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  // This must come before raise, or the handler would run again.
  sigaction(signal, &action, nullptr);
  raise(signal);
}
