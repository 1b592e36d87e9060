// Writes a conversion's output on a helper thread while the worker fills the next buffer, so the
// writes overlap the reading and the converting: the worker fills the buffers of a BufferRing in
// order while the helper writes those handed over before. The worker stays the one owner of the
// job: it waits here for every write before it closes the output, and learns of a failed write at
// its next hand-over. Knows nothing of Base64; when no thread can be started it writes on the
// worker's own thread.
#pragma once

#include "codec/buffer_ring.h"
#include "platform/files/output_file.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class WriteBehind {
public:
  // Buffers of `capacity` bytes for `output`, which must outlive this object.
  WriteBehind(TOutputFile& output, size_t capacity);
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Waits for a write in progress and drops what was not yet written.
  ~WriteBehind();

  // The buffer to fill next, of `capacity` bytes, once the helper has written it out; nullptr when
  // the buffers could not be allocated or a write has failed (Error() tells why).
  uint8_t* Buffer();

  // Whether more buffers follow the one handed over.
  enum class Handover { More, Last };

  // Hands the first `size` bytes of the buffer from Buffer() over to be written. False when a write
  // has failed. The first buffer, and a Last one that follows it, are written on the worker's own
  // thread, so an output of one buffer and a short end never needs the helper.
  bool Submit(size_t size, Handover handover = Handover::More);

  // Waits until everything handed over is written. False when a write failed.
  bool Finish();

  // The errno of the write that failed, 0 while none has.
  int Error() const { return Failure.load(std::memory_order_acquire); }

private:
  void DrainBehind(); // the helper's loop: writes what is handed over until a failure
  void Fail(int error);
  void Stop();

  // The ring holds about this much output, in at least two buffers: enough that the helper always
  // finds a buffer to write while the worker, slowed by a busy machine, catches up.
  static constexpr size_t kRingBytes = size_t{3} << 20;

  TOutputFile& Output;
  BufferRing Ring;
  uint8_t* Filling = nullptr; // the buffer from Buffer()
  std::atomic<int> Failure{0};
  // Who writes the next buffer handed over: the worker the first, the helper, started at the
  // second, all the others; the worker again when no thread could be started.
  enum class Writer { First, StartNext, Helper, Worker };
  Writer Writes = Writer::First;
};
