// Faults of the file system under a conversion, injected through the system call seam and, where
// the kernel can make them, for real: a small file system that fills up, one that is read-only,
// a directory the user may not write, a target directory removed while the job runs. Each must
// give a failed conversion that names the file and the reason, leave an existing target as it was
// and leave no new file, whole or partial, behind.
#include "codec/b64file.h"
#include "reliability/child.h"
#include "reliability/first_read.h"
#include "support/conversion.h"
#include "support/old_output.h"
#include "support/parallel_tuning.h"
#include "support/reference_codec.h"
#include "support/syscall_fault.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

namespace kestravo::test {
namespace {

namespace fs = std::filesystem;

// An input worth converting in either direction, larger than one read and one write.
std::string InputFor(Way way) {
  std::mt19937 random(91);
  const std::string bytes = RandomBytes(random, 2'500'000);
  return way == Way::Encode ? bytes : ReferenceEncode(bytes);
}

std::string ExpectedFor(Way way) {
  const std::string input = InputFor(way);
  return way == Way::Encode ? ReferenceEncode(input) : ReferenceDecode(input).bytes;
}

std::string Reason(int error) {
  return std::strerror(error);
}

std::set<std::string> EntriesOf(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

class FileFaultTest : public OldOutputTest {
protected:
  void SetUp() override {
    WriteFile(In, InputFor(Direction()));
    WriteFile(Out, kOldContents);
  }

  B64File::Outcome ConvertIntoOut() {
    File = std::make_unique<B64File>(In.c_str());
    return RunConversion(*File, Direction(), Out);
  }
};

// The number of fsync calls in a test, and of those that failed.
struct FsyncLog {
  int calls = 0;
  int failedFile = -1; // the descriptor whose fsync failed
  int callsAfterFailure = 0;
};
FsyncLog gFsync;

int FsyncFailingOnce(int fd) {
  ++gFsync.calls;
  if (gFsync.failedFile < 0) {
    gFsync.failedFile = fd;
    errno = EIO;
    return -1;
  }
  if (fd == gFsync.failedFile) ++gFsync.callsAfterFailure;
  return sys::SystemCalls().fsync(fd);
}

// After a failed fsync the written pages may be gone while a second fsync reports success, so a
// failed fsync ends the conversion: it is not tried again, and nothing is put in place.
TEST_P(FileFaultTest, FailedFsyncIsFinal) {
  FaultScope faults;
  gFsync = {};
  sys::Table().fsync = FsyncFailingOnce;
  EXPECT_EQ(ConvertIntoOut(), B64File::Outcome::OutputNotWritten);
  EXPECT_EQ(File->FailureText(), "Cannot write " + Out + ": " + Reason(EIO));
  EXPECT_EQ(gFsync.calls, 1);
  EXPECT_EQ(gFsync.callsAfterFailure, 0);
  ExpectOldFileKept();
}

// The job that a Stop comes to while its output is flushed, and the file's flushes seen.
B64File* gStoppedDuringFlush = nullptr;
bool gRenamedAfterStop = false;

int FsyncThenStop(int fd) {
  struct stat info {};
  const bool file = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const int result = sys::SystemCalls().fsync(fd);
  if (file && gStoppedDuringFlush != nullptr) gStoppedDuringFlush->Stop();
  return result;
}

int RenameWatched(int oldDirFd, const char* oldPath, int newDirFd, const char* newPath) {
  gRenamedAfterStop = true;
  return sys::SystemCalls().renameat(oldDirFd, oldPath, newDirFd, newPath);
}

// Flushing a large output may take long (seconds on a slow stick): a Stop pressed meanwhile still
// wins, since until the rename the old file can be kept.
TEST_P(FileFaultTest, AStopDuringTheFinalFlushKeepsTheOldFile) {
  FaultScope faults;
  sys::Table().fsync = FsyncThenStop;
  sys::Table().renameat = RenameWatched;
  File = std::make_unique<B64File>(In.c_str());
  gStoppedDuringFlush = File.get();
  gRenamedAfterStop = false;
  EXPECT_EQ(RunConversion(*File, Direction(), Out), B64File::Outcome::Stopped);
  gStoppedDuringFlush = nullptr;
  EXPECT_EQ(File->FailureText(), "");
  EXPECT_FALSE(gRenamedAfterStop);
  ExpectOldFileKept();
}

// A pipe whose reader has gone, in a program that ignores SIGPIPE (the desktop program does, so
// that one job's pipe does not end every job): the write fails, and says why.
TEST(OutputPipe, AReaderThatWentAwayIsAFailedWrite) {
  struct sigaction ignored {};
  struct sigaction old {};
  ignored.sa_handler = SIG_IGN;
  sigemptyset(&ignored.sa_mask);
  ASSERT_EQ(sigaction(SIGPIPE, &ignored, &old), 0);
  TempDir dir;
  WriteFile(dir.Path("in"), "some bytes");
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  close(pipe[0]);
  B64File file(dir.Path("in").c_str());
  EXPECT_EQ(file.Encode(pipe[1], "/tmp/fifo"), B64File::Outcome::OutputNotWritten);
  EXPECT_EQ(file.FailureText(), "Cannot write /tmp/fifo: Broken pipe");
  close(pipe[1]);
  sigaction(SIGPIPE, &old, nullptr);
}

int FsyncFailingOnDirectories(int fd) {
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    errno = EIO;
    return -1;
  }
  return sys::SystemCalls().fsync(fd);
}

// Once the new file has its name, only a flush of the directory makes the name survive a crash.
// When that flush fails the file is complete and in place, but the user is told it may not last.
TEST_P(FileFaultTest, FailedDirectoryFlushIsReportedNotPassedOffAsSuccess) {
  FaultScope faults;
  sys::Table().fsync = FsyncFailingOnDirectories;
  EXPECT_EQ(ConvertIntoOut(), B64File::Outcome::OutputNotWritten);
  EXPECT_EQ(File->FailureText(), "Cannot write " + Out + ": " + Reason(EIO));
  EXPECT_TRUE(SameBytes(ReadFile(Out), ExpectedFor(Direction())));
  EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"input", "output"}));
}

TEST_P(FileFaultTest, WriteErrorsNameTheirReason) {
  for (const int error : {EIO, EDQUOT, EFBIG, EROFS}) {
    SCOPED_TRACE(Reason(error));
    {
      FaultScope faults;
      faults.FillDiskAfter(70000, error);
      EXPECT_EQ(ConvertIntoOut(), B64File::Outcome::OutputNotWritten);
      EXPECT_EQ(File->ErrorNumber(), error);
      EXPECT_EQ(File->FailureText(), "Cannot write " + Out + ": " + Reason(error));
      EXPECT_EQ(DoneFlag(*File, Direction()), 1);
      File.reset();
    }
    ExpectOldFileKept();
  }
}

// The directory of the target is removed, old file and all, while the input is being read: the
// new file has nowhere to go, and the user learns that, not that the conversion succeeded.
TEST_P(FileFaultTest, TargetDirectoryRemovedDuringTheJobFailsTheConversion) {
  enum class NewFile { Unnamed, HiddenName };
  for (const NewFile kind : {NewFile::Unnamed, NewFile::HiddenName}) {
    SCOPED_TRACE(kind == NewFile::Unnamed ? "unnamed new file" : "new file with a hidden name");
    const std::string targetDir = Dir.Path("target");
    fs::create_directory(targetDir);
    const std::string target = targetDir + "/output";
    WriteFile(target, kOldContents);

    FaultScope faults;
    if (kind == NewFile::HiddenName) sys::Table().openat = OpenAtWithoutTmpfile;
    AfterFirstRead([&] { fs::remove_all(targetDir); });
    B64File file(In.c_str());
    EXPECT_EQ(RunConversion(file, Direction(), target), B64File::Outcome::OutputNotWritten);
    EXPECT_EQ(file.FailureText(), "Cannot write " + target + ": " + Reason(ENOENT));
    EXPECT_EQ(DoneFlag(file, Direction()), 1);
    EXPECT_FALSE(Exists(targetDir));
    EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"input", "output"}));
  }
}

// The free space of the file system that holds path, in bytes.
uint64_t FreeSpace(const std::string& path) {
  struct statvfs info {};
  if (statvfs(path.c_str(), &info) != 0) return 0;
  return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

// A real file system too small for the output: the kernel refuses the write, the old target
// stays, and the space the new file took is given back.
TEST_P(FileFaultTest, FullFileSystemKeepsTheOldFileAndGivesBackTheSpace) {
  const std::string small = Dir.Path("small");
  fs::create_directory(small);
  const std::string target = small + "/output";
  const Way way = Direction();
  const std::string in = In;
  KESTRAVO_EXPECT_CHILD(RunOnOwnFileSystem(
      small, 512, Mount::Writable,
      [&]() -> std::string {
        const uint64_t freeBefore = FreeSpace(small);
        B64File file(in.c_str());
        const B64File::Outcome code = RunConversion(file, way, target);
        if (code != B64File::Outcome::OutputNotWritten)
          return "code " + std::to_string(B64File::ReturnCode(code));
        if (file.FailureText() != "Cannot write " + target + ": " + Reason(ENOSPC))
          return "text " + file.FailureText();
        if (ReadFile(target) != kOldContents) return "the old file changed";
        if (EntriesOf(small) != std::set<std::string>{"output"}) return "a new file was left";
        if (FreeSpace(small) != freeBefore) return "the space of the new file was not given back";
        return {};
      },
      [&] { WriteFile(target, kOldContents); }));
}

TEST_P(FileFaultTest, ReadOnlyFileSystemCannotTakeTheOutput) {
  const std::string frozen = Dir.Path("frozen");
  fs::create_directory(frozen);
  const std::string target = frozen + "/output";
  const Way way = Direction();
  const std::string in = In;
  // With the pipeline and, for an encode, with the parallel path (the input is over 1 MiB).
  for (const size_t threads : {1, 4}) {
    const ParallelTuning tuning(threads, 1 << 20);
    KESTRAVO_EXPECT_CHILD(RunOnOwnFileSystem(
        frozen, 64, Mount::ReadOnly,
        [&]() -> std::string {
          B64File file(in.c_str());
          const B64File::Outcome code = RunConversion(file, way, target);
          if (code != B64File::Outcome::OutputNotOpened)
            return "code " + std::to_string(B64File::ReturnCode(code));
          if (file.FailureText() != "Cannot create " + target + ": " + Reason(EROFS))
            return "text " + file.FailureText();
          if (ReadFile(target) != kOldContents) return "the old file changed";
          return {};
        },
        [&] { WriteFile(target, kOldContents); }));
  }
}

// Root may write into any directory, so the check runs as an ordinary user.
TEST_P(FileFaultTest, DirectoryTheUserMayNotWriteCannotTakeTheOutput) {
  const std::string closed = Dir.Path("closed");
  fs::create_directory(closed);
  const std::string target = closed + "/output";
  WriteFile(target, kOldContents);
  chmod(Dir.Path("").c_str(), 0755);
  chmod(In.c_str(), 0644);
  chmod(closed.c_str(), 0555);
  chmod(target.c_str(), 0666);
  const Way way = Direction();
  const std::string in = In;
  for (const size_t threads : {1, 4}) {
    const ParallelTuning tuning(threads, 1 << 20);
    KESTRAVO_EXPECT_CHILD(RunAsOrdinaryUser([&]() -> std::string {
      B64File file(in.c_str());
      const B64File::Outcome code = RunConversion(file, way, target);
      if (code != B64File::Outcome::OutputNotOpened)
        return "code " + std::to_string(B64File::ReturnCode(code));
      if (file.FailureText() != "Cannot create " + target + ": " + Reason(EACCES))
        return "text " + file.FailureText();
      return {};
    }));
  }
  EXPECT_EQ(ReadFile(target), kOldContents);
  EXPECT_EQ(EntriesOf(closed), std::set<std::string>{"output"});
}

INSTANTIATE_TEST_SUITE_P(BothWays, FileFaultTest, testing::Values(Way::Encode, Way::Decode),
                         [](const auto& info) { return std::string(WayName(info.param)); });

} // namespace
} // namespace kestravo::test
