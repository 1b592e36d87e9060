#include "codec/write_behind.h"

#include <cerrno>
#include <new>
#include <system_error>

WriteBehind::WriteBehind(TOutputFile& output, size_t capacity) : Output(output) {
  for (auto& buffer : Buffers)
    buffer.reset(new (std::nothrow) uint8_t[capacity]);
  if (!Buffers[0] || !Buffers[1]) Failure = ENOMEM;
}

WriteBehind::~WriteBehind() {
  Stop();
}

uint8_t* WriteBehind::Buffer() {
  std::unique_lock guard(Lock);
  Changed.wait(guard, [&] { return !Full[Filling] || Failure != 0; });
  return Failure != 0 ? nullptr : Buffers[Filling].get();
}

bool WriteBehind::Submit(size_t size) {
  if (Writes == Writer::StartNext) {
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
    if (Failure == 0 && size > 0 && !Output.Write(Buffers[Filling].get(), size)) {
      Failure = Output.Error() != 0 ? Output.Error() : EIO;
    }
    return Failure == 0;
  }
  {
    std::lock_guard guard(Lock);
    if (Failure != 0) return false;
    Sizes[Filling] = size;
    Full[Filling] = true;
    Filling ^= 1;
  }
  Changed.notify_all();
  return true;
}

bool WriteBehind::Finish() {
  if (Writes == Writer::Helper) {
    std::unique_lock guard(Lock);
    Changed.wait(guard, [&] { return (!Full[0] && !Full[1]) || Failure != 0; });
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
  int writing = 0;
  std::unique_lock guard(Lock);
  for (;;) {
    Changed.wait(guard, [&] { return Full[writing] || Stopping; });
    if (Stopping) return;
    const size_t size = Sizes[writing];
    guard.unlock();
    const bool written = size == 0 || Output.Write(Buffers[writing].get(), size);
    const int error = written ? 0 : (Output.Error() != 0 ? Output.Error() : EIO);
    guard.lock();
    if (!written) {
      Failure = error;
      Changed.notify_all();
      return;
    }
    Full[writing] = false;
    writing ^= 1;
    Changed.notify_all();
  }
}
