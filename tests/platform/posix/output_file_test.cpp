// The output file: invisible until it is complete, nothing left when it is not, and no file
// replaced that the user may not write.
#include "platform/posix/output_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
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

} // namespace
} // namespace kestravo::test
