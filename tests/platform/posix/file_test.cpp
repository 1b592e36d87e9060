// The file layer over the system call seam: interrupted and short calls, the consumed position
// apart from the bytes read ahead, the length of the same descriptor, and an output file that is
// invisible until it is complete.
#include "platform/posix/file.h"
#include "platform/posix/syscalls.h"
#include "support/syscall_fault.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

TEST(TFile, PositionCountsWhatIsConsumedNotWhatIsRead) {
  TempDir dir;
  WriteFile(dir.Path("in"), "0123456789");
  TFile file;
  ASSERT_TRUE(file.Open(dir.Path("in").c_str()));
  char buffer[16];
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 10);
  EXPECT_EQ(file.Position(), 0u);
  file.Advance(4);
  EXPECT_EQ(file.Position(), 4u);
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 0);
}

TEST(TFile, LengthIsAskedAnewOfTheSameDescriptor) {
  TempDir dir;
  const std::string path = dir.Path("in");
  WriteFile(path, "abc");
  TFile file;
  ASSERT_TRUE(file.Open(path.c_str()));
  EXPECT_EQ(file.Length(), 3);
  WriteFile(path, "abcdef");
  EXPECT_EQ(file.Length(), 6);
  EXPECT_EQ(file.Close(), 1);
  EXPECT_EQ(file.Length(), -1);
  EXPECT_EQ(file.Close(), 0);
}

TEST(TFile, AnAttachedFileCountsFromWhereReadingStarts) {
  TempDir dir;
  WriteFile(dir.Path("in"), "0123456789");
  const int fd = open(dir.Path("in").c_str(), O_RDONLY);
  ASSERT_EQ(lseek(fd, 4, SEEK_SET), 4);
  {
    TFile file;
    file.Attach(fd, TFile::Ownership::Borrowed);
    EXPECT_EQ(file.Length(), 6);
  }
  EXPECT_EQ(fcntl(fd, F_GETFD), 0) << "a borrowed descriptor stays open";
  close(fd);
}

TEST(TFile, OpenFailsWithTheSystemsReason) {
  TempDir dir;
  TFile file;
  EXPECT_FALSE(file.Open(dir.Path("missing").c_str()));
  EXPECT_EQ(file.Error(), ENOENT);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Length(), -1);
}

TEST(TOutputFile, TheTargetChangesOnlyAtClose) {
  TempDir dir;
  const std::string target = dir.Path("out");
  WriteFile(target, "old");
  TOutputFile file;
  ASSERT_TRUE(file.Open(target.c_str()));
  ASSERT_TRUE(file.Write("new", 3));
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"out"});
  EXPECT_EQ(file.Close(), 1);
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"out"});
}

TEST(TOutputFile, AnAbandonedOrForgottenFileLeavesNothing) {
  TempDir dir;
  {
    TOutputFile file;
    ASSERT_TRUE(file.Open(dir.Path("abandoned").c_str()));
    ASSERT_TRUE(file.Write("x", 1));
    EXPECT_EQ(file.Abandon(), 1);
  }
  {
    TOutputFile file;
    ASSERT_TRUE(file.Open(dir.Path("forgotten").c_str()));
    ASSERT_TRUE(file.Write("x", 1));
  }
  EXPECT_TRUE(dir.Entries().empty());
}

// Replacing needs only the directory's permission; a file the user may not write is still not
// ours to replace. Run as an unprivileged user, since root may write any file.
TEST(TOutputFile, AFileWeMayNotWriteIsNotReplaced) {
  TempDir dir;
  const std::string target = dir.Path("read-only");
  WriteFile(target, "old");
  chmod(target.c_str(), 0444);
  chmod(dir.Path("").c_str(), 0777);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    TOutputFile file;
    _exit(!file.Open(target.c_str()) && file.Error() == EACCES ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(ReadFile(target), "old");
}

} // namespace
} // namespace kestravo::test
