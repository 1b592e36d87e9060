// Makes system calls fail for one test, through the table that every raw file call of the program
// goes through. A FaultScope puts the table back when the test ends. The plans below are the faults
// the tests need: a disk that fills up, reads that deliver a few bytes at a time, a call that fails
// with a given errno, a call that a signal interrupts.
#pragma once

#include "platform/posix/syscalls.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <sys/types.h>

namespace kestravo::test {

class FaultScope {
public:
  FaultScope() : Saved(sys::Table()) {}
  FaultScope(const FaultScope&) = delete;
  FaultScope& operator=(const FaultScope&) = delete;
  ~FaultScope() { sys::Table() = Saved; }

  // Writes take `room` bytes in all, then fail with `error`.
  void FillDiskAfter(size_t room, int error = ENOSPC) {
    WriteRoom() = room;
    WriteError() = error;
    sys::Table().write = [](int fd, const void* buffer, size_t count) -> ssize_t {
      if (WriteRoom() == 0) {
        errno = WriteError();
        return -1;
      }
      const size_t taken = std::min(count, WriteRoom());
      WriteRoom() -= taken;
      return sys::SystemCalls().write(fd, buffer, taken);
    };
  }

  // Each read delivers at most `most` bytes, as a pipe may.
  void ShortReads(size_t most) {
    ReadMost() = most;
    sys::Table().read = [](int fd, void* buffer, size_t count) -> ssize_t {
      return sys::SystemCalls().read(fd, buffer, std::min(count, ReadMost()));
    };
  }

  // Sets the errno that FailWith's calls fail with.
  static int& Error() {
    static int error = EIO;
    return error;
  }

private:
  static size_t& WriteRoom() {
    static size_t room = 0;
    return room;
  }
  static int& WriteError() {
    static int error = ENOSPC;
    return error;
  }
  static size_t& ReadMost() {
    static size_t most = 1;
    return most;
  }

  sys::Calls Saved;
};

// A replacement for any call of the table that fails with FaultScope::Error():
// `scope; FaultScope::Error() = EIO; sys::Table().fsync = FailWith<int, int>;`
template <typename Result, typename... Args> Result FailWith(Args...) {
  errno = FaultScope::Error();
  return -1;
}

// An openat for a file system without unnamed files: O_TMPFILE is refused as such file systems
// refuse it, so the hidden temporary name is used instead.
inline int OpenAtWithoutTmpfile(int dirFd, const char* path, int flags, mode_t mode) {
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return sys::SystemCalls().openat(dirFd, path, flags, mode);
}

} // namespace kestravo::test
