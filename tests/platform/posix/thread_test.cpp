#include "platform/posix/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <future>
#include <pthread.h>
#include <thread>

namespace {

// Waits until a thread of the caller's has returned from Run, so the object may be destroyed.
bool WaitUntilFinished(const TThread& thread) {
  for (int i = 0; i < 5000 && thread.GetState() != TThread::State::Finished; ++i) DosSleep(1);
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
  EXPECT_THROW(thread.Start(), TThread::ThreadError);  // an object runs one thread only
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

TEST(DosSleep, SignalsDoNotCutItShort) {
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = &IgnoreSignal;  // no SA_RESTART: the sleep is interrupted for real
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

  std::atomic<bool> sleeping{false};
  std::chrono::steady_clock::duration slept{};
  std::thread sleeper([&] {
    const auto start = std::chrono::steady_clock::now();
    sleeping = true;
    DosSleep(150);
    slept = std::chrono::steady_clock::now() - start;
  });
  while (!sleeping) std::this_thread::yield();
  for (int i = 0; i < 5; ++i) {
    DosSleep(10);
    pthread_kill(sleeper.native_handle(), SIGUSR1);
  }
  sleeper.join();
  sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_GE(slept, std::chrono::milliseconds(150));
}

}  // namespace
