#include "platform/posix/thread.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <linux/futex.h>
#include <pthread.h>
#include <string>
#include <sys/syscall.h>
#include <type_traits>
#include <unistd.h>

static_assert(std::is_same_v<pthread_t, TThread::THandle>);

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Sanitized frames carry red zones and shadow bookkeeping; 1 MiB keeps the same code safe there.
constexpr std::size_t kSanitizedStackSize = 1024 * 1024;

int CreateDetached(TThread::THandle* handle, std::size_t stackSize, void* (*body)(void*),
                   void* argument) {
  pthread_attr_t attributes;
  int error = pthread_attr_init(&attributes);
  if (error != 0) return error;
  error = pthread_attr_setstacksize(&attributes, stackSize);
  if (error == 0) error = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  if (error == 0) error = pthread_create(handle, &attributes, body, argument);
  pthread_attr_destroy(&attributes);
  return error;
}

std::atomic<TThread::CreateFunction> gCreate{&CreateDetached};

} // namespace

TThread::ThreadError::ThreadError(const char* reason)
    : std::runtime_error(std::string("Error[thread]: ") + reason) {}

std::size_t TThread::StackSize() {
  return kSanitized ? kSanitizedStackSize : kStackSize;
}

TThread::CreateFunction TThread::SetCreateFunction(CreateFunction create) {
  return gCreate.exchange(create != nullptr ? create : &CreateDetached);
}

TThread::TThread(Ownership ownership) : Owner(ownership) {}

TThread::~TThread() {
  if (CurrentState.load(std::memory_order_acquire) == State::Running) {
    std::fputs("TThread destroyed while its thread runs\n", stderr);
    std::abort();
  }
}

TThread::THandle TThread::Start() {
  State expected = State::Created;
  if (!CurrentState.compare_exchange_strong(expected, State::Running)) {
    throw ThreadError("thread already started");
  }
  THandle handle = 0;
  if (gCreate.load()(&handle, StackSize(), &TThread::Execute, this) != 0) {
    CurrentState.store(State::Invalid, std::memory_order_release);
    throw ThreadError("creation failure");
  }
  // From here on the object belongs to its thread and may already be gone.
  return handle;
}

void* TThread::Execute(void* argument) {
  auto* self = static_cast<TThread*>(argument);
  self->Run();
  if (self->Owner == Ownership::DeleteOnExit) {
    self->CurrentState.store(State::Finished, std::memory_order_relaxed);
    delete self;
  } else {
    // The last touch of the object: its owner may destroy it as soon as it reads Finished.
    self->CurrentState.store(State::Finished, std::memory_order_release);
  }
  return nullptr;
}

namespace {

// The monotonic clock's time `milliseconds` from now.
timespec DeadlineAfter(std::uint32_t milliseconds) {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += static_cast<time_t>(milliseconds / 1000);
  deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  return deadline;
}

// The word of a flag as the kernel's futex calls take it.
std::uint32_t* FlagWord(const std::atomic<std::int32_t>& flag) {
  static_assert(sizeof(std::atomic<std::int32_t>) == sizeof(std::uint32_t) &&
                std::atomic<std::int32_t>::is_always_lock_free);
  return reinterpret_cast<std::uint32_t*>(const_cast<std::atomic<std::int32_t>*>(&flag));
}

} // namespace

void RaiseFlag(std::atomic<std::int32_t>& flag) {
  std::uint32_t* const word = FlagWord(flag);
  flag.store(1, std::memory_order_release);
  // From here on the flag may be gone; a wake names an address and reads nothing there.
  syscall(SYS_futex, word, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

bool WaitForFlag(const std::atomic<std::int32_t>& flag, std::uint32_t milliseconds) {
  // FUTEX_WAIT_BITSET takes an absolute time on the monotonic clock, so waits cut short by a
  // signal or woken early by another flag's wake add up to the time asked for.
  const timespec deadline = DeadlineAfter(milliseconds);
  while (flag.load(std::memory_order_acquire) == 0) {
    if (syscall(SYS_futex, FlagWord(flag), FUTEX_WAIT_BITSET_PRIVATE, 0u, &deadline, nullptr,
                FUTEX_BITSET_MATCH_ANY) != 0 &&
        errno == ETIMEDOUT)
      return flag.load(std::memory_order_acquire) != 0;
  }
  return true;
}
