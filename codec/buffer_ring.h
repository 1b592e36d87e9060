// A ring of page-aligned buffers that pass, in order, from the side that fills them to the side
// that drains them, one side on a helper thread and the other on the worker's: reading ahead has
// the helper fill what the worker converts, writing behind has the helper drain what the worker
// converted. A side that finds every buffer full waits until half of them are drained, not for
// each one, so a busy machine does not switch between the two threads at every buffer. Either side
// may close the ring (a stop, a failure); whoever waits then returns at once. Each buffer is
// allocated at its first turn, so a short conversion takes only one. Knows nothing of files or of
// Base64; the sizes handed over are the users' own (a read's count, a failure as a negative one).
#pragma once

#include "platform/posix/page_buffer.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class BufferRing {
public:
  static constexpr int kMostBuffers = 8;

  // `count` buffers (2 to kMostBuffers) of at least `capacity` bytes each, whole pages.
  BufferRing(int count, size_t capacity);
  BufferRing(const BufferRing&) = delete;
  BufferRing& operator=(const BufferRing&) = delete;

  // Stops the helper, if one runs; what was not drained is dropped.
  ~BufferRing();

  size_t Capacity() const { return BufferBytes; }
  int Count() const { return Buffers; }

  // The filling side. Empty gives the next buffer to fill; when every buffer is full it first waits
  // until half are drained. nullptr once the ring is closed, or when the buffer cannot be allocated
  // (OutOfMemory()). Until Fill hands it over, a second call gives the same buffer.
  uint8_t* Empty();
  // Hands the buffer from Empty over with its size. False when the ring is closed: nothing is
  // handed over.
  bool Fill(int64_t size);

  // The draining side. Full gives the next buffer filled, in order, and its size, waiting for one;
  // false once the ring is closed, even with buffers filled. The buffer is the drainer's until
  // Drain makes it free again; the drainer holds one at a time.
  bool Full(uint8_t*& data, int64_t& size);
  void Drain();
  // Waits until every buffer handed over is drained; false when the ring was closed first.
  bool WaitDrained();

  // Nothing more is filled or drained: whoever waits on either side returns. Safe from both sides.
  void Close();
  bool Closed() const;

  // Allocates every buffer now; false when one cannot be had (those that could stay). Unlike a
  // failed Empty, this is no failure of the ring: the caller may go on with fewer buffers.
  bool AllocateAll();
  // Whether an Empty failed for want of memory.
  bool OutOfMemory() const;

  // Runs `side` (a loop over one side of the ring) on the helper thread. False when no thread can
  // be started; the caller then does that side's work on its own thread.
  bool Start(std::function<void()> side);
  // Closes the ring and waits for the helper to end; nothing when none was started.
  void Stop();

private:
  int After(int buffer) const { return buffer + 1 == Buffers ? 0 : buffer + 1; }
  bool Allocate(int buffer); // under the lock

  const int Buffers;
  const size_t BufferBytes;
  PageBuffer Memory[kMostBuffers];
  int64_t Sizes[kMostBuffers] = {};
  // The filler fills buffer Filling next; the drainer takes buffer Draining next. Filled counts
  // the buffers handed over and not yet drained, the drainer's own among them; Ready those of
  // them that the drainer has not taken yet.
  int Filling = 0;
  int Draining = 0;
  int Filled = 0;
  int Ready = 0;
  bool IsClosed = false;
  bool NoMemory = false;
  std::thread Helper;
  mutable std::mutex Lock;
  std::condition_variable Changed;
};
