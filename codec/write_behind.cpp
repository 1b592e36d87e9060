#include "codec/write_behind.h"

#include <algorithm>
#include <cerrno>

namespace {

int BuffersFor(size_t ringBytes, size_t capacity) {
  return static_cast<int>(
      std::clamp<size_t>(ringBytes / std::max<size_t>(capacity, 1), 2, BufferRing::kMostBuffers));
}

} // namespace

WriteBehind::WriteBehind(TOutputFile& output, size_t capacity)
    : Output(output), Ring(BuffersFor(kRingBytes, capacity), capacity) {}

WriteBehind::~WriteBehind() {
  Stop();
}

uint8_t* WriteBehind::Buffer() {
  if (Error() != 0) return nullptr;
  Filling = Ring.Empty();
  if (Filling == nullptr && Ring.OutOfMemory()) Fail(ENOMEM);
  return Filling;
}

bool WriteBehind::Submit(size_t size, Handover handover) {
  if (Writes == Writer::StartNext && handover == Handover::More) {
    // without a thread: slower, and just as right
    Writes = Ring.Start([this] { DrainBehind(); }) ? Writer::Helper : Writer::Worker;
  }
  if (Writes != Writer::Helper) {
    // The first buffer is written here: an output that fits in one never needs the helper.
    if (Writes == Writer::First) Writes = Writer::StartNext;
    if (Error() == 0 && size > 0 && !Output.Write(Filling, size))
      Fail(Output.Error() != 0 ? Output.Error() : EIO);
    return Error() == 0;
  }
  return Error() == 0 && Ring.Fill(static_cast<int64_t>(size));
}

bool WriteBehind::Finish() {
  if (Writes == Writer::Helper) Ring.WaitDrained();
  Stop();
  return Error() == 0;
}

void WriteBehind::Fail(int error) {
  int none = 0;
  Failure.compare_exchange_strong(none, error, std::memory_order_acq_rel);
}

void WriteBehind::Stop() {
  if (Writes != Writer::Helper) return;
  Ring.Stop();
  Writes = Writer::Worker;
}

void WriteBehind::DrainBehind() {
  uint8_t* data = nullptr;
  int64_t size = 0;
  while (Ring.Full(data, size)) {
    if (size > 0 && !Output.Write(data, static_cast<size_t>(size))) {
      // The worker learns of it at its next hand-over, or in Finish.
      Fail(Output.Error() != 0 ? Output.Error() : EIO);
      Ring.Close();
      return;
    }
    Ring.Drain();
  }
}
