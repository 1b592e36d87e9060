// The hidden names of output files on file systems without unnamed files: a program that ends at
// once removes them, and only them.
#include "platform/files/output_file.h"
#include "platform/files/temporary_names.h"
#include "platform/posix/syscalls.h"
#include "support/syscall_fault.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <vector>

namespace kestravo::test {
namespace {

// Users that exist for no one: the owner of a replaced file, and one who watches.
constexpr uid_t kOwner = 61021;
constexpr uid_t kOnlooker = 61022;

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
    EXPECT_EQ(written.st_mode & 06077, 0u) << std::oct << (written.st_mode & 07777);
  }
  ASSERT_EQ(file.Close(), TOutputFile::CloseResult::Closed);
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 06755u) << std::oct << (info.st_mode & 07777);
}

// Whether a user other than root and the file's owner can open the file for reading now.
bool AnotherUserCanRead(const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(kOnlooker, kOnlooker, kOnlooker) != 0 ||
        setresuid(kOnlooker, kOnlooker, kOnlooker) != 0)
      _exit(2);
    _exit(open(path.c_str(), O_RDONLY | O_CLOEXEC) >= 0 ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "cannot become another user";
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// The hidden names in the directory, for an onlooker to try.
std::vector<std::string> HiddenFiles(const TempDir& dir) {
  std::vector<std::string> hidden;
  for (const std::string& name : dir.Entries())
    if (name.starts_with(".")) hidden.push_back(dir.Path(name));
  return hidden;
}

const TempDir* gWatched = nullptr;
bool gSeenReadable = false;

// Stands for the moment another user watching the directory (inotify makes it easy) opens each
// new name: looks as the file is made ready, between its creation and its first byte.
int FchownWatched(int fd, uid_t owner, gid_t group) {
  for (const std::string& path : HiddenFiles(*gWatched))
    gSeenReadable = gSeenReadable || AnotherUserCanRead(path);
  return sys::SystemCalls().fchown(fd, owner, group);
}

// No other user may open the file while it is written, not even for a moment after it is made:
// what it would read is the new content of a file that may be private. Its bits come at Close.
TEST_F(HiddenTemporaryTest, NoOtherUserCanOpenTheFileWhileItIsWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "making a file another user's needs root";
  chmod(Dir.Path("").c_str(), 0755);
  const mode_t mask = umask(022);
  const struct {
    const char* name;
    bool replacing;
    mode_t mode; // of the file replaced
    mode_t newMode;
  } rows[] = {
      {"private", true, 0600, 0600}, {"readable", true, 0644, 0644}, {"new", false, 0, 0644}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string target = Dir.Path(row.name);
    if (row.replacing) {
      WriteFile(target, "old");
      ASSERT_EQ(chown(target.c_str(), kOwner, kOwner), 0);
      ASSERT_EQ(chmod(target.c_str(), row.mode), 0);
    }
    gWatched = &Dir;
    gSeenReadable = false;
    sys::Table().fchown = FchownWatched;
    TOutputFile file;
    ASSERT_TRUE(file.Open(target.c_str()));
    ASSERT_TRUE(file.Write("secret", 6));
    const std::vector<std::string> hidden = HiddenFiles(Dir);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_FALSE(gSeenReadable) << "readable as it was made ready";
    EXPECT_FALSE(AnotherUserCanRead(hidden[0])) << "readable while written";
    sys::Table().fchown = sys::SystemCalls().fchown;
    ASSERT_EQ(file.Close(), TOutputFile::CloseResult::Closed);
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, row.newMode) << std::oct << (info.st_mode & 07777);
    EXPECT_EQ(info.st_uid, row.replacing ? kOwner : 0u);
  }
  umask(mask);
}

// A directory's default access control list, not the umask, sets a new file's bits: the new file
// gets what any file made there gets.
TEST_F(HiddenTemporaryTest, ANewFileGetsTheBitsAnyNewFileGetsThere) {
  acl_t defaults = acl_from_text("u::rwx,g::r-x,o::r--,m::r-x,u:61003:rw-");
  ASSERT_NE(defaults, nullptr);
  const int set = acl_set_file(Dir.Path("").c_str(), ACL_TYPE_DEFAULT, defaults);
  acl_free(defaults);
  if (set != 0) GTEST_SKIP() << "no access control lists here: " << std::strerror(errno);
  const mode_t mask = umask(077);
  const int made = open(Dir.Path("made").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
  umask(mask);
  ASSERT_GE(made, 0);
  close(made);
  const mode_t saved = umask(077);
  TOutputFile file;
  ASSERT_TRUE(file.Open(Dir.Path("out").c_str()));
  ASSERT_TRUE(file.Write("x", 1));
  ASSERT_EQ(file.Close(), TOutputFile::CloseResult::Closed);
  umask(saved);
  struct stat expected {};
  struct stat got {};
  ASSERT_EQ(stat(Dir.Path("made").c_str(), &expected), 0);
  ASSERT_EQ(stat(Dir.Path("out").c_str(), &got), 0);
  EXPECT_EQ(got.st_mode & 07777, expected.st_mode & 07777) << std::oct << (got.st_mode & 07777);
  char* text = nullptr;
  acl_t access = acl_get_file(Dir.Path("out").c_str(), ACL_TYPE_ACCESS);
  ASSERT_NE(access, nullptr);
  text = acl_to_any_text(access, nullptr, ',', 0);
  acl_t reference = acl_get_file(Dir.Path("made").c_str(), ACL_TYPE_ACCESS);
  char* referenceText = acl_to_any_text(reference, nullptr, ',', 0);
  EXPECT_STREQ(text, referenceText);
  acl_free(text);
  acl_free(referenceText);
  acl_free(access);
  acl_free(reference);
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

// A program without signal handlers (kestravo-cli until it needs them) holds its ending signals
// back for the few calls in which a finished unnamed file has a temporary name: a SIGTERM that
// comes just before the rename ends the program once the new file is in place, not with its
// temporary name left behind. A file that keeps its name while it is written has the program
// prepare its handlers first, and only such a file.
int gPrepared = 0;
int RenameAfterATerm(int oldDirFd, const char* oldPath, int newDirFd, const char* newPath) {
  kill(getpid(), SIGTERM);
  return sys::SystemCalls().renameat(oldDirFd, oldPath, newDirFd, newPath);
}

TEST_F(HiddenTemporaryTest, EndingSignalsWaitWhileAnUnnamedFileHasATemporaryName) {
  sys::Table().openat = sys::SystemCalls().openat;
  const std::string target = Dir.Path("out");
  WriteFile(target, "old");
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    sigset_t brief;
    sigemptyset(&brief);
    sigaddset(&brief, SIGTERM);
    GuardTemporaryNames([] { ++gPrepared; }, brief);
    TOutputFile file;
    if (!file.Open(target.c_str()) || !file.Write("new", 3)) _exit(2);
    if (gPrepared != 0) _exit(3); // unnamed: nothing to prepare
    sys::Table().renameat = RenameAfterATerm;
    file.Close();
    _exit(4); // the SIGTERM should have ended the program at the end of Close
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) GTEST_SKIP() << "no unnamed files here";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
  EXPECT_EQ(Dir.Entries(), std::set<std::string>{"out"});
  EXPECT_EQ(ReadFile(target), "new");

  const pid_t named = fork();
  ASSERT_NE(named, -1);
  if (named == 0) {
    sigset_t brief;
    sigemptyset(&brief);
    GuardTemporaryNames([] { ++gPrepared; }, brief);
    sys::Table().openat = OpenAtWithoutTmpfile;
    TOutputFile file;
    if (!file.Open(Dir.Path("named").c_str())) _exit(2);
    _exit(gPrepared == 1 ? 0 : 5);
  }
  ASSERT_EQ(waitpid(named, &status, 0), named);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

} // namespace
} // namespace kestravo::test
