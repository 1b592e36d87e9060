#include "codec/buffer_ring.h"

#include <algorithm>
#include <system_error>

BufferRing::BufferRing(int count, size_t capacity)
    : Buffers(std::clamp(count, 2, kMostBuffers)), BufferBytes(capacity) {}

BufferRing::~BufferRing() {
  Stop();
}

bool BufferRing::Allocate(int buffer) {
  if (!Memory[buffer]) Memory[buffer] = PageBuffer(BufferBytes);
  return static_cast<bool>(Memory[buffer]);
}

uint8_t* BufferRing::Empty() {
  std::unique_lock guard(Lock);
  if (Filled == Buffers) Changed.wait(guard, [&] { return Filled <= Buffers / 2 || IsClosed; });
  if (IsClosed) return nullptr;
  if (!Allocate(Filling)) {
    NoMemory = true;
    return nullptr;
  }
  return Memory[Filling].Data();
}

bool BufferRing::Fill(int64_t size) {
  bool drainerMayWait;
  {
    std::lock_guard guard(Lock);
    if (IsClosed) return false;
    Sizes[Filling] = size;
    Filling = After(Filling);
    ++Filled;
    drainerMayWait = Ready++ == 0;
  }
  // Only a drainer with nothing to take waits for the filler.
  if (drainerMayWait) Changed.notify_all();
  return true;
}

bool BufferRing::Full(uint8_t*& data, int64_t& size) {
  std::unique_lock guard(Lock);
  if (Ready == 0) Changed.wait(guard, [&] { return Ready > 0 || IsClosed; });
  if (IsClosed) return false;
  --Ready;
  data = Memory[Draining].Data();
  size = Sizes[Draining];
  return true;
}

void BufferRing::Drain() {
  bool wake;
  {
    std::lock_guard guard(Lock);
    Draining = After(Draining);
    --Filled;
    // The filler waits for half of the ring, WaitDrained for all of it.
    wake = Filled == Buffers / 2 || Filled == 0;
  }
  if (wake) Changed.notify_all();
}

bool BufferRing::WaitDrained() {
  std::unique_lock guard(Lock);
  Changed.wait(guard, [&] { return Filled == 0 || IsClosed; });
  return !IsClosed;
}

void BufferRing::Close() {
  {
    std::lock_guard guard(Lock);
    IsClosed = true;
  }
  Changed.notify_all();
}

bool BufferRing::Closed() const {
  std::lock_guard guard(Lock);
  return IsClosed;
}

bool BufferRing::AllocateAll() {
  std::lock_guard guard(Lock);
  bool allocated = true;
  for (int i = 0; i < Buffers && allocated; ++i)
    allocated = Allocate(i);
  return allocated;
}

bool BufferRing::OutOfMemory() const {
  std::lock_guard guard(Lock);
  return NoMemory;
}

bool BufferRing::Start(std::function<void()> side) {
  try {
    Helper = std::thread(std::move(side));
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void BufferRing::Stop() {
  if (!Helper.joinable()) return;
  Close();
  Helper.join();
}
