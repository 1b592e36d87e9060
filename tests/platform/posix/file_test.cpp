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

#include <csignal>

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

// Where unnamed files are missing, the new file has a hidden name until it is put in place; a
// program that ends at once removes every such name, and only those.
class HiddenTemporaryTest : public testing::Test {
protected:
  void SetUp() override { sys::Table().openat = OpenAtWithoutTmpfile; }

  FaultScope Faults;
  TempDir Dir;
};

TEST_F(HiddenTemporaryTest, RemovingTemporariesLeavesTheOldFilesAndFailsTheirClose) {
  const std::string first = Dir.Path("first");
  const std::string second = Dir.Path("second");
  WriteFile(first, "old first");
  TOutputFile a;
  TOutputFile b;
  ASSERT_TRUE(a.Open(first.c_str()));
  ASSERT_TRUE(b.Open(second.c_str()));
  ASSERT_TRUE(a.Write("new", 3));
  ASSERT_TRUE(b.Write("new", 3));
  ASSERT_EQ(Dir.Entries().size(), 3u); // first and two hidden names

  RemoveTemporaryFiles();
  EXPECT_EQ(Dir.Entries(), std::set<std::string>{"first"});
  EXPECT_EQ(a.Close(), 0);
  EXPECT_EQ(a.Error(), ENOENT);
  EXPECT_EQ(b.Close(), 0);
  EXPECT_EQ(ReadFile(first), "old first");
  EXPECT_EQ(Dir.Entries(), std::set<std::string>{"first"});
}

// Files put in place, abandoned or refused are no longer temporaries, however many came before.
TEST_F(HiddenTemporaryTest, FinishedFilesAreNotRemoved) {
  for (int round = 0; round < 200; ++round) {
    TOutputFile done;
    ASSERT_TRUE(done.Open(Dir.Path("done" + std::to_string(round % 3)).c_str()));
    ASSERT_TRUE(done.Write("x", 1));
    ASSERT_EQ(done.Close(), 1);
    TOutputFile abandoned;
    ASSERT_TRUE(abandoned.Open(Dir.Path("abandoned").c_str()));
    abandoned.Abandon();
  }
  TOutputFile running;
  ASSERT_TRUE(running.Open(Dir.Path("running").c_str()));
  RemoveTemporaryFiles();
  EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"done0", "done1", "done2"}));
  EXPECT_EQ(running.Close(), 0);
}

// A linked temporary is renamed over its target at once, but has a name between the two steps.
TEST_F(HiddenTemporaryTest, UnnamedFilesNeedNothing) {
  sys::Table().openat = sys::SystemCalls().openat;
  TOutputFile file;
  ASSERT_TRUE(file.Open(Dir.Path("out").c_str()));
  ASSERT_TRUE(file.Write("new", 3));
  if (!Dir.Entries().empty()) GTEST_SKIP() << "this file system has no unnamed files";
  RemoveTemporaryFiles();
  EXPECT_EQ(file.Close(), 1);
  EXPECT_EQ(ReadFile(Dir.Path("out")), "new");
}

// A real SIGTERM while a file is written: a handler that removes the temporaries and ends with the
// signal's own status leaves the old file and nothing else.
TEST_F(HiddenTemporaryTest, ASignalHandlerRemovesTheHiddenName) {
  const std::string target = Dir.Path("out");
  WriteFile(target, "old");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    struct sigaction action {};
    action.sa_handler = [](int signal) {
      RemoveTemporaryFiles();
      std::signal(signal, SIG_DFL);
      raise(signal);
    };
    sigaction(SIGTERM, &action, nullptr);
    TOutputFile file;
    if (!file.Open(target.c_str()) || !file.Write("partial", 7)) _exit(2);
    if (write(ready[1], "r", 1) != 1) _exit(3);
    for (;;)
      pause();
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  EXPECT_EQ(Dir.Entries().size(), 2u);
  kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
  EXPECT_EQ(Dir.Entries(), std::set<std::string>{"out"});
  EXPECT_EQ(ReadFile(target), "old");
}

} // namespace
} // namespace kestravo::test
