/*
 * Owns one page-aligned block of whole pages; a move hands the block over and leaves the source
 * empty, so each block is freed once.
 */
#include "platform/posix/page_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <utility>

PageBuffer::PageBuffer(size_t bytes) {
  // A size that whole pages cannot hold would wrap round to a small one.
  if (bytes > SIZE_MAX - PageSize()) return;
  // Zero bytes still takes one page, so aligned_alloc gets a nonzero multiple of its alignment.
  const size_t size = WholePages(bytes == 0 ? 1 : bytes);
  Memory = static_cast<uint8_t*>(std::aligned_alloc(PageSize(), size));
  if (Memory != nullptr) Bytes = size;
}

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : Memory(std::exchange(other.Memory, nullptr)), Bytes(std::exchange(other.Bytes, 0)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
  if (this != &other) {
    std::free(Memory);
    Memory = std::exchange(other.Memory, nullptr);
    Bytes = std::exchange(other.Bytes, 0);
  }
  return *this;
}

PageBuffer::~PageBuffer() {
  std::free(Memory);
}

size_t PageBuffer::PageSize() {
  static const size_t size = [] {
    const long reported = sysconf(_SC_PAGESIZE);
    return reported > 0 ? static_cast<size_t>(reported) : size_t{4096};
  }();
  return size;
}

size_t PageBuffer::WholePages(size_t bytes) {
  const size_t page = PageSize();
  // With 4096-byte pages, 1 gives 4096 and 4097 gives 8192; the sum wraps near SIZE_MAX, so the
  // constructor bounds bytes first.
  return (bytes + page - 1) / page * page;
}
