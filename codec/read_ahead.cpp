#include "codec/read_ahead.h"

ReadAhead::ReadAhead(Source source, size_t capacity, bool ahead)
    : Read(std::move(source)), Ahead(ahead), Ring(kBuffers, capacity) {
  Holding = Ring.Empty();
  if (Holding == nullptr) NoMemory = true;
}

ReadAhead::~ReadAhead() {
  Ring.Stop();
}

bool ReadAhead::Next(const uint8_t*& data, size_t& size) {
  if (NoMemory) return false;
  if (Reads != Reader::Helper) {
    HeldSize = Read(Holding, Ring.Capacity());
    if (HeldSize < 0) return false;
    data = Holding;
    size = static_cast<size_t>(HeldSize);
    // The helper starts once the first block has come whole, so more may follow; an input that
    // fits in one block never needs it. The worker holds that block, in the ring's first buffer;
    // the helper fills the ones after it.
    if (Reads == Reader::First) {
      Reads = Reader::Worker;
      if (Ahead && size == Ring.Capacity() && Ring.AllocateAll()) {
        uint8_t* first = nullptr;
        Ring.Fill(HeldSize);
        Ring.Full(first, HeldSize);
        // without a thread: slower, and just as right
        if (Ring.Start([this] { FillAhead(); })) Reads = Reader::Helper;
      }
    }
    return true;
  }
  if (!Ended) {
    // The worker is done with the block it holds: the helper may fill that buffer again.
    Ring.Drain();
    uint8_t* block = nullptr;
    Ring.Full(block, HeldSize); // the ring closes only when this object goes
    Holding = block;
    Ended = HeldSize <= 0;
  }
  if (HeldSize < 0) return false;
  data = Holding;
  size = static_cast<size_t>(HeldSize);
  return true;
}

void ReadAhead::FillAhead() {
  while (uint8_t* buffer = Ring.Empty()) {
    const int64_t got = Read(buffer, Ring.Capacity());
    if (!Ring.Fill(got) || got <= 0) return;
  }
}
