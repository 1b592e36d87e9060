#include "codec/write_behind.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

WriteBehind::WriteBehind(TOutputFile& output, size_t capacity)
    : Output(output), Capacity(capacity),
      Count(static_cast<int>(
          std::clamp<size_t>(kRingBytes / std::max<size_t>(capacity, 1), 2, kMostBuffers))) {}

WriteBehind::~WriteBehind() {
  Stop();
}

uint8_t* WriteBehind::Buffer() {
  std::unique_lock guard(Lock);
  if (Queued == Count) Changed.wait(guard, [&] { return Queued <= Count / 2 || Failure != 0; });
  if (Failure != 0) return nullptr;
  // Each buffer is allocated at its first turn, so a small output takes only one.
  if (!Buffers[Filling]) {
    Buffers[Filling] = PageBuffer(Capacity);
    if (!Buffers[Filling]) {
      Failure = ENOMEM;
      return nullptr;
    }
  }
  return Buffers[Filling].Data();
}

bool WriteBehind::Submit(size_t size, Handover handover) {
  if (Writes == Writer::StartNext && handover == Handover::More) {
    try {
      Helper = std::thread(&WriteBehind::Run, this);
      Writes = Writer::Helper;
    } catch (const std::system_error&) {
      Writes = Writer::Worker; // slower, and just as right
    }
  }
  if (Writes != Writer::Helper) {
    // The first buffer is written here: an output that fits in one never needs the helper.
    if (Writes == Writer::First) Writes = Writer::StartNext;
    if (Failure == 0 && size > 0 && !Output.Write(Buffers[Filling].Data(), size)) {
      Failure = Output.Error() != 0 ? Output.Error() : EIO;
    }
    return Failure == 0;
  }
  bool wasIdle;
  {
    std::lock_guard guard(Lock);
    if (Failure != 0) return false;
    Sizes[Filling] = size;
    Filling = After(Filling);
    wasIdle = Queued++ == 0;
  }
  // Only a helper with nothing to write waits for the worker.
  if (wasIdle) Changed.notify_all();
  return true;
}

bool WriteBehind::Finish() {
  if (Writes == Writer::Helper) {
    std::unique_lock guard(Lock);
    Changed.wait(guard, [&] { return Queued == 0 || Failure != 0; });
  }
  Stop();
  return Failure == 0;
}

int WriteBehind::Error() const {
  std::lock_guard guard(Lock);
  return Failure;
}

void WriteBehind::Stop() {
  if (Writes != Writer::Helper) return;
  {
    std::lock_guard guard(Lock);
    Stopping = true;
  }
  Changed.notify_all();
  Helper.join();
  Writes = Writer::Worker;
}

void WriteBehind::Run() {
  std::unique_lock guard(Lock);
  for (;;) {
    Changed.wait(guard, [&] { return Queued > 0 || Stopping; });
    if (Stopping) return;
    const size_t size = Sizes[Writing];
    guard.unlock();
    const bool written = size == 0 || Output.Write(Buffers[Writing].Data(), size);
    const int error = written ? 0 : (Output.Error() != 0 ? Output.Error() : EIO);
    guard.lock();
    if (!written) {
      Failure = error;
      Changed.notify_all();
      return;
    }
    Writing = After(Writing);
    --Queued;
    // The worker waits for half of the ring, Finish for all of it.
    if (Queued == Count / 2 || Queued == 0) Changed.notify_all();
  }
}
