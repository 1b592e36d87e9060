#include "codec/read_ahead.h"

#include <system_error>

ReadAhead::ReadAhead(Source source, size_t capacity, bool ahead)
    : Read(std::move(source)), Capacity(capacity), Ahead(ahead) {
  Buffers[0] = PageBuffer(capacity);
  if (!Buffers[0]) NoMemory = true;
}

ReadAhead::~ReadAhead() {
  Stop();
}

bool ReadAhead::Next(const uint8_t*& data, size_t& size) {
  if (NoMemory) return false;
  if (Reads != Reader::Helper) {
    const int64_t got = Read(Buffers[0].Data(), Capacity);
    if (got < 0) return false;
    data = Buffers[0].Data();
    size = static_cast<size_t>(got);
    // The helper starts once the first block has come whole, so more may follow; an input that
    // fits in one block never needs it.
    if (Reads == Reader::First) {
      Reads = Reader::Worker;
      if (Ahead && size == Capacity) {
        bool allocated = true;
        for (int i = 1; i < kBuffers && allocated; ++i) {
          Buffers[i] = PageBuffer(Capacity);
          allocated = static_cast<bool>(Buffers[i]);
        }
        try {
          if (allocated) {
            Helper = std::thread(&ReadAhead::Run, this);
            Reads = Reader::Helper;
          }
        } catch (const std::system_error&) {
          // slower, and just as right
        }
      }
    }
    return true;
  }
  std::unique_lock guard(Lock);
  if (!Ended) {
    // The worker is done with the block it holds: the helper may fill that buffer again, and is
    // told so once half of the ring is free.
    if (Ready == 0) Changed.wait(guard, [&] { return Ready > 0; });
    Holding = After(Holding);
    --Ready;
    if (Ready == (kBuffers - 1) / 2) Changed.notify_all();
    Ended = Sizes[Holding] <= 0;
  }
  const int64_t got = Sizes[Holding];
  if (got < 0) return false;
  data = Buffers[Holding].Data();
  size = static_cast<size_t>(got);
  return true;
}

void ReadAhead::Stop() {
  if (Reads != Reader::Helper) return;
  {
    std::lock_guard guard(Lock);
    Stopping = true;
  }
  Changed.notify_all();
  Helper.join();
  Reads = Reader::Worker;
}

void ReadAhead::Run() {
  // The worker holds buffer 0, which it read on its own thread.
  int filling = 1;
  std::unique_lock guard(Lock);
  for (;;) {
    if (Ready == kBuffers - 1)
      Changed.wait(guard, [&] { return Ready <= (kBuffers - 1) / 2 || Stopping; });
    if (Stopping) return;
    guard.unlock();
    const int64_t got = Read(Buffers[filling].Data(), Capacity);
    guard.lock();
    Sizes[filling] = got;
    // Only a worker with nothing to take waits for the helper.
    if (Ready++ == 0) Changed.notify_all();
    if (got <= 0) return;
    filling = After(filling);
  }
}
