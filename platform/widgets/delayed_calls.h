// TDelayedCalls: calls run once on the window thread after a delay, as long as their owner
// lives; destroying it drops the calls still waiting. Runs on the window thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

class QObject;

class TDelayedCalls {
public:
  TDelayedCalls();
  ~TDelayedCalls();
  TDelayedCalls(const TDelayedCalls&) = delete;
  TDelayedCalls& operator=(const TDelayedCalls&) = delete;

  // Runs `call` from the event loop once `delay` has passed.
  void After(std::chrono::milliseconds delay, std::function<void()> call);

private:
  std::unique_ptr<QObject> Context; // the calls go with it
};
