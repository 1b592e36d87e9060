#include "platform/posix/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <pthread.h>
#include <thread>

namespace {

// Waits until a thread of the caller's has returned from Run, so the object may be destroyed.
bool WaitUntilFinished(const TThread& thread) {
  for (int i = 0; i < 5000 && thread.GetState() != TThread::State::Finished; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return thread.GetState() == TThread::State::Finished;
}

class Recorder : public TThread {
public:
  int Run() override {
    Id = std::this_thread::get_id();
    Self = pthread_self();
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      pthread_attr_getstacksize(&attributes, &Stack);
      int detach = 0;
      pthread_attr_getdetachstate(&attributes, &detach);
      Detached = detach == PTHREAD_CREATE_DETACHED;
      pthread_attr_destroy(&attributes);
    }
    return 0;
  }

  std::thread::id Id;
  pthread_t Self{};
  std::size_t Stack = 0;
  bool Detached = false;
};

TEST(TThread, RunsOnADetachedThreadWithTheStackAsked) {
  Recorder thread;
  EXPECT_EQ(thread.GetState(), TThread::State::Created);
  const TThread::THandle handle = thread.Start();
  ASSERT_TRUE(WaitUntilFinished(thread));
  EXPECT_NE(thread.Id, std::this_thread::get_id());
  EXPECT_EQ(handle, thread.Self);
  EXPECT_TRUE(thread.Detached);
  EXPECT_EQ(thread.Stack, TThread::StackSize());
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  EXPECT_EQ(thread.Stack, 51200u);
#endif
  EXPECT_THROW(thread.Start(), TThread::ThreadError); // an object runs one thread only
}

// Tells through a promise that it was deleted; LeakSanitizer reports the object otherwise.
class SelfDeleting : public TThread {
public:
  explicit SelfDeleting(std::promise<void>& deleted)
      : TThread(Ownership::DeleteOnExit), Deleted(deleted) {}
  ~SelfDeleting() override { Deleted.set_value(); }
  int Run() override { return 7; }

private:
  std::promise<void>& Deleted;
};

TEST(TThread, DeleteOnExitReleasesTheObjectAfterRun) {
  for (int i = 0; i < 20; ++i) {
    std::promise<void> deleted;
    auto future = deleted.get_future();
    (new SelfDeleting(deleted))->Start();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  }
}

struct FailingCreation {
  static int Refuse(TThread::THandle*, std::size_t, void* (*)(void*), void*) { return EAGAIN; }
  FailingCreation() : Previous(TThread::SetCreateFunction(&Refuse)) {}
  ~FailingCreation() { TThread::SetCreateFunction(Previous); }
  TThread::CreateFunction Previous;
};

class NeverRuns : public TThread {
public:
  using TThread::TThread;
  int Run() override {
    Ran = true;
    return 0;
  }
  bool Ran = false;
};

TEST(TThread, CreationFailureThrowsThreadErrorAndLeavesObjectToCaller) {
  FailingCreation failing;
  for (auto ownership : {TThread::Ownership::Caller, TThread::Ownership::DeleteOnExit}) {
    NeverRuns thread(ownership);
    try {
      thread.Start();
      ADD_FAILURE() << "Start did not throw";
    } catch (const TThread::ThreadError& error) {
      EXPECT_STREQ(error.what(), "Error[thread]: creation failure");
    }
    EXPECT_EQ(thread.GetState(), TThread::State::Invalid);
    EXPECT_FALSE(thread.Ran);
  }
}

TEST(TThread, CreationWorksAgainOnceTheSeamIsRestored) {
  { FailingCreation failing; }
  Recorder thread;
  thread.Start();
  EXPECT_TRUE(WaitUntilFinished(thread));
}

void IgnoreSignal(int) {}

// How long `wait` takes on a thread of its own while signals (a handler, no SA_RESTART, so
// the calls are interrupted for real) keep coming.
std::chrono::steady_clock::duration TimeUnderSignals(const std::function<void()>& wait) {
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = &IgnoreSignal;
  sigemptyset(&action.sa_mask);
  EXPECT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

  std::atomic<bool> started{false};
  std::chrono::steady_clock::duration took{};
  std::thread waiter([&] {
    const auto start = std::chrono::steady_clock::now();
    started = true;
    wait();
    took = std::chrono::steady_clock::now() - start;
  });
  while (!started)
    std::this_thread::yield();
  for (int i = 0; i < 5; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    pthread_kill(waiter.native_handle(), SIGUSR1);
  }
  waiter.join();
  sigaction(SIGUSR1, &previous, nullptr);
  return took;
}

// Long enough that a wait that missed its wake could not pass for a quick one.
constexpr std::uint32_t kLongWait = 60000;
constexpr auto kQuick = std::chrono::seconds(20);

TEST(WaitForFlag, ReturnsOnceTheFlagIsRaisedNotAtTheEndOfTheWait) {
  std::atomic<std::int32_t> flag{0};
  std::atomic<bool> waiting{false};
  auto waited = std::async(std::launch::async, [&] {
    waiting = true;
    return WaitForFlag(flag, kLongWait);
  });
  while (!waiting)
    std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20)); // most likely inside the wait by now; a raise before it must work as well
  RaiseFlag(flag);
  ASSERT_EQ(waited.wait_for(kQuick), std::future_status::ready);
  EXPECT_TRUE(waited.get());
  EXPECT_EQ(flag.load(), 1);
}

TEST(WaitForFlag, AFlagAlreadySetNeedsNoWait) {
  for (const bool raised : {true, false}) {
    std::atomic<std::int32_t> flag{0};
    // A plain store has no wake: it counts as well when the flag is set before the wait.
    raised ? RaiseFlag(flag) : flag.store(1);
    auto waited = std::async(std::launch::async, [&] { return WaitForFlag(flag, kLongWait); });
    ASSERT_EQ(waited.wait_for(kQuick), std::future_status::ready) << raised;
    EXPECT_TRUE(waited.get());
  }
}

TEST(WaitForFlag, GivesUpAfterItsTimeAndSignalsDoNotCutItShort) {
  std::atomic<std::int32_t> flag{0};
  bool seen = true;
  EXPECT_GE(TimeUnderSignals([&] { seen = WaitForFlag(flag, 150); }),
            std::chrono::milliseconds(150));
  EXPECT_FALSE(seen);
}

} // namespace
