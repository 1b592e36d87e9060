#include "platform/posix/bus_error_guard.h"

#include "platform/posix/fatal_signals.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <mutex>

namespace kestravo {
namespace {

// The guard of the calling thread while it runs guarded work.
struct Guard {
  sigjmp_buf Jump;
  char* Begin = nullptr;
  char* End = nullptr;
  volatile sig_atomic_t Active = 0;
};

thread_local Guard tGuard;

// The handler that was in place when ours came, for every bus error that is not ours. Written
// before ours is installed, only read afterwards.
struct sigaction gPrevious {};
std::mutex gInstalling;

void OnBusError(int signal, siginfo_t* info, void* context) {
  Guard& guard = tGuard;
  char* const at = static_cast<char*>(info->si_addr);
  if (guard.Active != 0 && at >= guard.Begin && at < guard.End) {
    guard.Active = 0;
    siglongjmp(guard.Jump, 1);
  }
  if ((gPrevious.sa_flags & SA_SIGINFO) != 0) {
    gPrevious.sa_sigaction(signal, info, context);
  } else if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
    gPrevious.sa_handler(signal);
  } else {
    // The instruction runs again once this returns, and the bus error then ends the program.
    EndByDefaultAction(signal);
  }
}

// Puts the handler in place unless it is there: a program may set its own handlers after the
// first guard ran, and those then come first in the chain.
void Install() {
  const std::lock_guard<std::mutex> lock(gInstalling);
  struct sigaction current {};
  if (sigaction(SIGBUS, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == OnBusError) return;
  gPrevious = current;
  struct sigaction ours {};
  ours.sa_sigaction = OnBusError;
  ours.sa_mask = current.sa_mask;
  ours.sa_flags = SA_SIGINFO;
  sigaction(SIGBUS, &ours, nullptr);
}

} // namespace

bool RunCatchingBusErrors(void* begin, std::size_t size, void (*work)(void* context),
                          void* context) {
  Install();
  Guard& guard = tGuard;
  guard.Begin = static_cast<char*>(begin);
  guard.End = static_cast<char*>(begin) + size;
  // The mask is saved with the place, so the bus error is no longer blocked once it came back.
  if (sigsetjmp(guard.Jump, 1) != 0) return false;
  guard.Active = 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  work(context);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  guard.Active = 0;
  return true;
}

} // namespace kestravo
