// The output file: invisible until it is complete, nothing left when it is not, and no file
// replaced that the user may not write.
#include "platform/files/output_file.h"
#include "support/syscall_fault.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestravo::test {
namespace {

TEST(TOutputFile, TheTargetChangesOnlyAtClose) {
  TempDir dir;
  const std::string target = dir.Path("out");
  WriteFile(target, "old");
  TOutputFile file;
  ASSERT_TRUE(file.Open(target.c_str()));
  ASSERT_TRUE(file.Write("new", 3));
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"out"});
  EXPECT_EQ(file.Close(), TOutputFile::CloseResult::Closed);
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"out"});
}

TEST(TOutputFile, AnAbandonedOrForgottenFileLeavesNothing) {
  TempDir dir;
  {
    TOutputFile file;
    ASSERT_TRUE(file.Open(dir.Path("abandoned").c_str()));
    ASSERT_TRUE(file.Write("x", 1));
    EXPECT_EQ(file.Abandon(), TOutputFile::CloseResult::Closed);
  }
  {
    TOutputFile file;
    ASSERT_TRUE(file.Open(dir.Path("forgotten").c_str()));
    ASSERT_TRUE(file.Write("x", 1));
  }
  EXPECT_TRUE(dir.Entries().empty());
}

// A file that may not replace another: whatever has the name (a file, a link that leads nowhere)
// refuses it at Open, and one that takes the name while it is written stays at Close.
TEST(TOutputFile, AFileThatKeepsExistingOnesNeverTakesATakenName) {
  TempDir dir;
  const std::string taken = dir.Path("taken");
  WriteFile(taken, "old");
  const std::string dangling = dir.Path("dangling");
  ASSERT_EQ(symlink(dir.Path("nowhere").c_str(), dangling.c_str()), 0);
  for (const std::string& path : {taken, dangling}) {
    TOutputFile file;
    EXPECT_FALSE(file.Open(path.c_str(), -1, TOutputFile::Existing::Keep)) << path;
    EXPECT_EQ(file.Error(), EEXIST);
  }
  EXPECT_EQ(ReadFile(taken), "old");
  EXPECT_FALSE(Exists(dir.Path("nowhere")));

  const std::string later = dir.Path("later");
  TOutputFile file;
  ASSERT_TRUE(file.Open(later.c_str(), -1, TOutputFile::Existing::Keep));
  ASSERT_TRUE(file.Write("new", 3));
  WriteFile(later, "came meanwhile");
  EXPECT_EQ(file.Close(), TOutputFile::CloseResult::Failed);
  EXPECT_EQ(file.Error(), EEXIST);
  EXPECT_EQ(ReadFile(later), "came meanwhile");
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"taken", "dangling", "later"}));

  TOutputFile fresh;
  ASSERT_TRUE(fresh.Open(dir.Path("fresh").c_str(), -1, TOutputFile::Existing::Keep));
  ASSERT_TRUE(fresh.Write("new", 3));
  EXPECT_EQ(fresh.Close(), TOutputFile::CloseResult::Closed);
  EXPECT_EQ(ReadFile(dir.Path("fresh")), "new");
  EXPECT_EQ(dir.Entries().size(), 4u);
}

// A stop that comes while the file is flushed still keeps the old file, up to the moment of the
// rename; one that comes later finds the file in place.
TEST(TOutputFile, AStopBeforeTheFileIsInPlaceKeepsTheOldOne) {
  TempDir dir;
  const std::string target = dir.Path("out");
  for (const bool stopped : {true, false}) {
    SCOPED_TRACE(stopped);
    WriteFile(target, "old");
    const std::atomic<bool> stop{stopped};
    TOutputFile file;
    ASSERT_TRUE(file.Open(target.c_str()));
    ASSERT_TRUE(file.Write("new", 3));
    EXPECT_EQ(file.Close(&stop),
              stopped ? TOutputFile::CloseResult::Stopped : TOutputFile::CloseResult::Closed);
    EXPECT_EQ(ReadFile(target), stopped ? "old" : "new");
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"out"});
    EXPECT_FALSE(file.IsOpen());
  }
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

// What the calls through the seam did, in order: "writeback FROM COUNT", "fsync".
std::vector<std::string> gDiskCalls;

int RecordedWriteback(int fd, off_t offset, off_t count, unsigned int flags) {
  gDiskCalls.push_back("writeback " + std::to_string(offset) + " " + std::to_string(count) +
                       (flags == SYNC_FILE_RANGE_WRITE ? "" : " waits"));
  return sys::SystemCalls().sync_file_range(fd, offset, count, flags);
}

int RecordedFsync(int fd) {
  gDiskCalls.push_back("fsync");
  return sys::SystemCalls().fsync(fd);
}

// A new file goes to the disk every few MiB while it is written, each stretch once and without
// waiting for it, and is still flushed, with its directory, when it is put in place. What is
// written straight through to a descriptor is left to its owner.
TEST(TOutputFile, WritebackStartsWhileWritingAndTheFlushStays) {
  constexpr uint64_t step = TOutputFile::kWritebackStep;
  const std::string piece(step / 3 + 1, 'x'); // three pieces make a little more than a step
  TempDir dir;
  FaultScope faults;
  sys::Table().sync_file_range = RecordedWriteback;
  sys::Table().fsync = RecordedFsync;
  gDiskCalls.clear();
  {
    TOutputFile file;
    ASSERT_TRUE(file.Open(dir.Path("out").c_str()));
    for (int i = 0; i < 7; ++i)
      ASSERT_TRUE(file.Write(piece.data(), piece.size()));
    ASSERT_EQ(file.Close(), TOutputFile::CloseResult::Closed);
  }
  const std::string stretch = std::to_string(3 * piece.size());
  EXPECT_EQ(gDiskCalls, (std::vector<std::string>{"writeback 0 " + stretch,
                                                  "writeback " + stretch + " " + stretch,
                                                  "fsync", "fsync"}));
  EXPECT_EQ(ReadFile(dir.Path("out")).size(), 7 * piece.size());

  gDiskCalls.clear();
  const int fd = open(dir.Path("given").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  {
    TOutputFile file;
    file.Attach(fd);
    for (int i = 0; i < 7; ++i)
      ASSERT_TRUE(file.Write(piece.data(), piece.size()));
    EXPECT_EQ(file.Close(), TOutputFile::CloseResult::Closed);
  }
  close(fd);
  EXPECT_TRUE(gDiskCalls.empty());
}

} // namespace
} // namespace kestravo::test
