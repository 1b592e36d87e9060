// Reads a conversion's input on a helper thread ahead of the worker, so that the reads overlap
// the converting as the writes of WriteBehind do: the helper fills the buffers of a BufferRing in
// order while the worker converts the one it holds. Only a file is read ahead, whose reads never
// wait for long; a pipe or a terminal is read on the worker's own thread, one read a block, so
// what arrives is converted at once and nothing waits for input when the conversion ends early.
// Knows nothing of Base64; when no thread can be started it reads on the worker's own thread.
#pragma once

#include "codec/buffer_ring.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class ReadAhead {
public:
  // One read of up to `count` bytes: the count delivered, 0 at the end of the input, negative on
  // failure. The caller learns why from its own file once Next has reported the failure.
  using Source = std::function<int64_t(uint8_t* buffer, size_t count)>;

  // Blocks of up to `capacity` bytes, best a whole number of pages; `ahead` when the input may be
  // read ahead.
  ReadAhead(Source source, size_t capacity, bool ahead);
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Waits for a read in progress and drops what was read ahead.
  ~ReadAhead();

  // The next block, in the order of the input, valid until the next call; its size is 0 at the
  // end of the input. False when a read failed or no buffer could be allocated (OutOfMemory());
  // every block read before the failure has come first.
  bool Next(const uint8_t*& data, size_t& size);

  bool OutOfMemory() const { return NoMemory; }

private:
  void FillAhead(); // the helper's loop: fills the ring until the end or a failure

  static constexpr int kBuffers = 4;

  const Source Read;
  const bool Ahead;
  BufferRing Ring;
  // The block the worker holds and what its read gave, as Source returns it: the ring's first
  // buffer while the worker reads on its own thread, the ring's current one once the helper does.
  uint8_t* Holding = nullptr;
  int64_t HeldSize = 0;
  bool Ended = false; // the worker has seen the end or a failure; nothing more comes
  bool NoMemory = false;
  // Who reads the next block: the worker the first, the helper, started then, all the others; the
  // worker alone when the input may not be read ahead or no thread could be started.
  enum class Reader { First, Helper, Worker };
  Reader Reads = Reader::First;
};
