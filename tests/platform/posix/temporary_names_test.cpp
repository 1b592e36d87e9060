// The hidden names of output files on file systems without unnamed files: a program that ends at
// once removes them, and only them.
#include "platform/posix/output_file.h"
#include "platform/posix/syscalls.h"
#include "platform/posix/temporary_names.h"
#include "support/syscall_fault.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>

namespace kestravo::test {
namespace {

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
  EXPECT_EQ(a.Close(), TOutputFile::CloseResult::Failed);
  EXPECT_EQ(a.Error(), ENOENT);
  EXPECT_EQ(b.Close(), TOutputFile::CloseResult::Failed);
  EXPECT_EQ(ReadFile(first), "old first");
  EXPECT_EQ(Dir.Entries(), std::set<std::string>{"first"});
}

// Files put in place, abandoned or refused are no longer temporaries, however many came before.
TEST_F(HiddenTemporaryTest, FinishedFilesAreNotRemoved) {
  for (int round = 0; round < 200; ++round) {
    TOutputFile done;
    ASSERT_TRUE(done.Open(Dir.Path("done" + std::to_string(round % 3)).c_str()));
    ASSERT_TRUE(done.Write("x", 1));
    ASSERT_EQ(done.Close(), TOutputFile::CloseResult::Closed);
    TOutputFile abandoned;
    ASSERT_TRUE(abandoned.Open(Dir.Path("abandoned").c_str()));
    abandoned.Abandon();
  }
  TOutputFile running;
  ASSERT_TRUE(running.Open(Dir.Path("running").c_str()));
  RemoveTemporaryFiles();
  EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"done0", "done1", "done2"}));
  EXPECT_EQ(running.Close(), TOutputFile::CloseResult::Failed);
}

// The hidden name holds the target's name, shortened so that the whole still fits in a directory
// entry: a long target name is no reason to fail.
TEST_F(HiddenTemporaryTest, ATargetNameOfAnyLengthGetsAHiddenName) {
  for (const size_t length : {size_t{240}, size_t{NAME_MAX}}) {
    SCOPED_TRACE(length);
    const std::string target = Dir.Path(std::string(length, 'n'));
    TOutputFile file;
    ASSERT_TRUE(file.Open(target.c_str())) << std::strerror(file.Error());
    ASSERT_TRUE(file.Write("new", 3));
    EXPECT_EQ(Dir.Entries().size(), 1u);
    ASSERT_EQ(file.Close(), TOutputFile::CloseResult::Closed) << std::strerror(file.Error());
    EXPECT_EQ(ReadFile(target), "new");
    std::filesystem::remove(target);
  }
}

// A set-user-ID or set-group-ID bit comes only once the file is whole: a program half written
// must never run with its owner's rights. Root keeps the bits as it writes, so the system would
// not take them away.
TEST_F(HiddenTemporaryTest, SetIdBitsComeOnlyWithTheWholeFile) {
  const std::string target = Dir.Path("program");
  WriteFile(target, "old");
  ASSERT_EQ(chmod(target.c_str(), 06755), 0);
  TOutputFile file;
  ASSERT_TRUE(file.Open(target.c_str()));
  ASSERT_TRUE(file.Write("new", 3));
  ASSERT_EQ(Dir.Entries().size(), 2u);
  for (const std::string& name : Dir.Entries()) {
    if (name == "program") continue;
    struct stat written {};
    ASSERT_EQ(stat(Dir.Path(name).c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 07777, 0755u) << std::oct << (written.st_mode & 07777);
  }
  ASSERT_EQ(file.Close(), TOutputFile::CloseResult::Closed);
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 06755u) << std::oct << (info.st_mode & 07777);
}

// A linked temporary is renamed over its target at once, but has a name between the two steps.
TEST_F(HiddenTemporaryTest, UnnamedFilesNeedNothing) {
  sys::Table().openat = sys::SystemCalls().openat;
  TOutputFile file;
  ASSERT_TRUE(file.Open(Dir.Path("out").c_str()));
  ASSERT_TRUE(file.Write("new", 3));
  if (!Dir.Entries().empty()) GTEST_SKIP() << "this file system has no unnamed files";
  RemoveTemporaryFiles();
  EXPECT_EQ(file.Close(), TOutputFile::CloseResult::Closed);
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
