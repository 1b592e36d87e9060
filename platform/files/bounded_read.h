// Reading a whole file or stream into memory, bounded by what the bytes are for and never by the
// size the file reports: a /proc file says 0 and may go on for ever, a file may grow while it is
// read, a pipe or a device has no size at all. At most the limit and one byte more are read, so
// that "all of it" and "more than it takes" are told apart. Knows nothing of what the bytes are;
// may run on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

enum class BoundedResult {
  Whole,    // the end came within the limit: every byte was handed on
  TooLarge, // more than the limit: limit + 1 bytes were read, and reading stopped there
  Stopped,  // the taker asked to stop
  Failed,   // a read failed; the error says why
};

// Reads `fd` from its offset to its end, a piece of at most `pieceSize` bytes at a time (one
// system call each), handing each piece to `take`, which returns false to stop. Every byte up to
// `limit` is handed on; the one byte read past it, when there is one, is not.
BoundedResult ReadBounded(int fd, std::uint64_t limit, std::size_t pieceSize,
                          const std::function<bool(std::span<const std::uint8_t> piece)>& take,
                          int& error);

// What ReadWhole found: every byte when Whole, none otherwise.
struct BoundedBytes {
  BoundedResult Found = BoundedResult::Failed;
  std::string Bytes;
  int Error = 0; // the errno when Failed
};

// The whole of `fd` from its offset, when it holds at most `limit` bytes. Memory is taken as the
// bytes come, never ahead of them beyond what the file reports.
BoundedBytes ReadWhole(int fd, std::uint64_t limit);

// The same for the file at `path`, opened for reading only; a named pipe's open does not wait for
// its writer, but the reads do.
BoundedBytes ReadWholeFile(const std::string& path, std::uint64_t limit);
