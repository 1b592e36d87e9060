// The system call seam: interrupted and short calls are finished, a write that takes nothing is a
// full disk.
#include "platform/files/input_file.h"
#include "platform/posix/syscalls.h"
#include "support/syscall_fault.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace kestravo::test {
namespace {

int gInterruptionsLeft = 0;

ssize_t InterruptedRead(int fd, void* buffer, size_t count) {
  if (gInterruptionsLeft > 0) {
    --gInterruptionsLeft;
    errno = EINTR;
    return -1;
  }
  return sys::SystemCalls().read(fd, buffer, count);
}

ssize_t InterruptedThenShortWrite(int fd, const void* buffer, size_t count) {
  if (gInterruptionsLeft > 0) {
    --gInterruptionsLeft;
    errno = EINTR;
    return -1;
  }
  // Takes at most 3 bytes a call, so a caller must go on from where the last write ended.
  return sys::SystemCalls().write(fd, buffer, std::min<size_t>(count, 3));
}

ssize_t WriteNothing(int, const void*, size_t) {
  return 0;
}

TEST(Syscalls, ReadIsRetriedWhenASignalInterruptsIt) {
  TempDir dir;
  WriteFile(dir.Path("in"), "abc");
  FaultScope faults;
  sys::Table().read = InterruptedRead;
  gInterruptionsLeft = 3;
  TFile file;
  ASSERT_TRUE(file.Open(dir.Path("in").c_str()));
  char buffer[8];
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 3);
  EXPECT_EQ(gInterruptionsLeft, 0);
}

TEST(Syscalls, WriteAllFinishesShortAndInterruptedWrites) {
  TempDir dir;
  const int fd = open(dir.Path("out").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  {
    FaultScope faults;
    sys::Table().write = InterruptedThenShortWrite;
    gInterruptionsLeft = 2;
    // Two calls fail, then the ten bytes go out as 3, 3, 3 and 1.
    EXPECT_EQ(sys::WriteAll(fd, "0123456789", 10), 0);
  }
  close(fd);
  EXPECT_EQ(ReadFile(dir.Path("out")), "0123456789");
}

TEST(Syscalls, AWriteThatTakesNothingIsAFullDisk) {
  FaultScope faults;
  sys::Table().write = WriteNothing;
  EXPECT_EQ(sys::WriteAll(1, "x", 1), -1);
  EXPECT_EQ(errno, ENOSPC);
}

} // namespace
} // namespace kestravo::test
