// Memory for what the system copies in or out: the buffers that read() fills and write() drains.
// It starts on a page boundary and holds whole pages, because on some processors the system's copy
// into an address a few bytes past a cache line runs several times slower than into an aligned
// one, and a block of whole pages keeps every read after the first on a page boundary of the file
// as well. Knows nothing of files.
#pragma once

#include <cstddef>
#include <cstdint>

class PageBuffer {
public:
  PageBuffer() = default;

  // At least `bytes` bytes, rounded up to whole pages. Empty (false) when the memory cannot be had.
  explicit PageBuffer(size_t bytes);

  PageBuffer(PageBuffer&& other) noexcept;
  PageBuffer& operator=(PageBuffer&& other) noexcept;
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;
  ~PageBuffer();

  explicit operator bool() const { return Memory != nullptr; }
  uint8_t* Data() const { return Memory; }
  size_t Size() const { return Bytes; }

  // The system's page size.
  static size_t PageSize();

  // `bytes` rounded up to whole pages.
  static size_t WholePages(size_t bytes);

private:
  uint8_t* Memory = nullptr;
  size_t Bytes = 0;
};
