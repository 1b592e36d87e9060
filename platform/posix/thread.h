// The thread stand-in: an object whose Run is the body of a POSIX thread of its own, started
// detached on a small fixed stack. It offers creating and starting a thread and nothing else: no
// waiting for its end, no suspending, no priorities.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

class TThread {
public:
  // Who releases the object once Run has returned. Job threads are started and forgotten, so
  // the thread itself deletes them; an object of the caller's must outlive its thread.
  enum class Ownership { Caller, DeleteOnExit };

  enum class State { Created, Running, Finished, Invalid };

  using THandle = unsigned long; // the POSIX thread identifier

  class ThreadError : public std::runtime_error {
  public:
    explicit ThreadError(const char* reason);
  };

  // The stack of every thread. A build with AddressSanitizer or ThreadSanitizer gives the
  // thread more, since the sanitizer's own bookkeeping runs on that stack too.
  static constexpr std::size_t kStackSize = 51200;
  static std::size_t StackSize();

  // The seam through which threads are made, so that a test can make creation fail. It returns
  // 0 or an errno value, as pthread_create does.
  using CreateFunction = int (*)(THandle* handle, std::size_t stackSize, void* (*body)(void*),
                                 void* argument);
  static CreateFunction SetCreateFunction(CreateFunction create); // returns the previous one

  explicit TThread(Ownership ownership = Ownership::Caller);
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Destroying an object whose thread still runs ends the process: the thread would go on using
  // a destroyed object.
  virtual ~TThread();

  // Starts the thread that calls Run and returns its handle. When the thread cannot be created
  // the state becomes Invalid and ThreadError ("Error[thread]: creation failure") is thrown; the
  // object then stays the caller's, whatever its ownership. With DeleteOnExit the object may be
  // gone by the time Start returns.
  THandle Start();

  // Running from Start until Run has returned, then Finished; an object of the caller's may be
  // destroyed once it reads Finished.
  State GetState() const { return CurrentState.load(std::memory_order_acquire); }

  // The thread's body; its result ends the thread and is read by nobody.
  virtual int Run() = 0;

private:
  static void* Execute(void* argument);

  const Ownership Owner;
  std::atomic<State> CurrentState{State::Created};
};

// A done flag that goes once from 0 to 1, with a wait for it that gives up after a time.
// RaiseFlag stores 1 (release) and wakes every thread in WaitForFlag on it; its wake touches no
// memory of the flag's, so the flag's owner may free it as soon as a waiter has seen the 1.
// WaitForFlag returns true once it has seen the flag set (acquire), false when `milliseconds`
// passed first; a signal does not cut it short. A flag stored without RaiseFlag is still seen,
// at the end of the wait.
void RaiseFlag(std::atomic<std::int32_t>& flag);
bool WaitForFlag(const std::atomic<std::int32_t>& flag, std::uint32_t milliseconds);
