// The windows through which a reserved output file is written from memory.
#include "platform/files/output_file.h"

#include "platform/posix/page_buffer.h"
#include "platform/posix/syscalls.h"

#include <cerrno>
#include <utility>

namespace sys = kestravo::sys;

TOutputFile::Window TOutputFile::Map(uint64_t offset, size_t size) const {
  Window window;
  const uint64_t page = PageBuffer::PageSize();
  const uint64_t first = offset / page * page;
  window.MappedSize = static_cast<size_t>(offset - first) + size;
  window.Mapped = sys::MapShared(Descriptor, static_cast<off_t>(first), window.MappedSize);
  if (window.Mapped == nullptr) {
    window.Failure = errno;
    return window;
  }
  window.First = static_cast<uint8_t*>(window.Mapped) + (offset - first);
  window.Fd = Descriptor;
  window.Offset = first;
  return window;
}

TOutputFile::Window::Window(Window&& other) noexcept {
  *this = std::move(other);
}

TOutputFile::Window& TOutputFile::Window::operator=(Window&& other) noexcept {
  if (this != &other) {
    Release();
    Mapped = std::exchange(other.Mapped, nullptr);
    MappedSize = std::exchange(other.MappedSize, 0);
    First = std::exchange(other.First, nullptr);
    Fd = std::exchange(other.Fd, -1);
    Offset = other.Offset;
    Failure = other.Failure;
  }
  return *this;
}

TOutputFile::Window::~Window() {
  Release();
}

void TOutputFile::Window::Release() {
  if (Mapped == nullptr) return;
  sys::Unmap(Mapped, MappedSize);
  // What the window wrote goes to the disk while the rest is written, as after Write.
  sys::StartWriteback(Fd, static_cast<off_t>(Offset), static_cast<off_t>(MappedSize));
  Mapped = nullptr;
  First = nullptr;
}
