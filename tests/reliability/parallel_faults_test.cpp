// Faults under the parallel path of a large encode: a file system too small for the output, one
// that others fill while the text is written through its windows (the access to a page that
// cannot be had is a bus error, which must fail the conversion, not end the program), a stop, an
// input cut short under the readers. Each must fail (or stop) cleanly, leave an old target as it
// was and leave no new file behind. (A read-only file system and a directory the user may not
// write take the parallel path too in file_faults_test.)
#include "codec/b64file.h"
#include "reliability/child.h"
#include "support/conversion.h"
#include "support/old_output.h"
#include "support/parallel_tuning.h"
#include "support/syscall_fault.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <filesystem>
#include <functional>
#include <set>

namespace kestravo::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kLeast = 1 << 20;
constexpr std::size_t kInputSize = 3 * 1024 * 1024;

std::set<std::string> EntriesOf(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// Runs once after the first read at an offset, which only the parallel path makes.
std::function<void()>& AfterPartRead() {
  static std::function<void()> action;
  return action;
}
std::atomic<int> gPartReads{0};
std::mutex gActing; // the threads of a conversion read at once

ssize_t PreadThenAct(int fd, void* buffer, size_t count, off_t offset) {
  const ssize_t got = sys::SystemCalls().pread(fd, buffer, count, offset);
  ++gPartReads;
  std::function<void()> action;
  {
    const std::lock_guard<std::mutex> lock(gActing);
    action = std::move(AfterPartRead());
    AfterPartRead() = nullptr;
  }
  if (action) action();
  return got;
}

class ParallelFaultTest : public testing::Test {
protected:
  void SetUp() override {
    std::mt19937 random(17);
    WriteFile(In, RandomBytes(random, kInputSize));
    WriteFile(Out, kOldContents);
    sys::Table().pread = PreadThenAct;
    gPartReads = 0;
  }
  void TearDown() override { AfterPartRead() = nullptr; }

  void ExpectOldFileKept() {
    EXPECT_EQ(ReadFile(Out), kOldContents);
    EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"input", "output"}));
  }

  ParallelTuning Tuning{4, kLeast};
  FaultScope Faults;
  TempDir Dir{kMemoryFolder};
  const std::string In = Dir.Path("input");
  const std::string Out = Dir.Path("output");
};

TEST_F(ParallelFaultTest, AStopEndsTheRunsAndKeepsTheOldFile) {
  B64File file(In.c_str());
  AfterPartRead() = [&] { file.Stop(); };
  EXPECT_EQ(file.Encode(Out.c_str()), B64File::Outcome::Stopped);
  EXPECT_GT(gPartReads, 0);
  EXPECT_LT(file.Position(), kInputSize);
  EXPECT_EQ(file.FailureText(), "");
  ExpectOldFileKept();
}

TEST_F(ParallelFaultTest, AStopEndsADecodeOfRegularTextAndKeepsTheOldFile) {
  std::mt19937 random(18);
  WriteFile(In, WrappedText(RandomBytes(random, kInputSize), 76, "\r\n"));
  B64File file(In.c_str());
  AfterPartRead() = [&] { file.Stop(); };
  EXPECT_EQ(file.Decode(Out.c_str()), B64File::Outcome::Stopped);
  EXPECT_GT(gPartReads, 0);
  ExpectOldFileKept();
}

// The runs read parts of the input at once: what was read before a cut and what after cannot be
// made one text, so the conversion fails instead of writing a mixture.
TEST_F(ParallelFaultTest, AnInputCutShortFailsTheConversion) {
  B64File file(In.c_str());
  AfterPartRead() = [&] { fs::resize_file(In, kInputSize / 2); };
  EXPECT_EQ(file.Encode(Out.c_str()), B64File::Outcome::InputNotRead);
  EXPECT_EQ(file.FailureText(), "Cannot read " + In + ": it became shorter while it was read");
  ExpectOldFileKept();
}

// What a conversion into target on a small file system that cannot take it must have given: a
// failure for want of room, the old target as it was and nothing beside it; the empty text when
// all of it holds. `partsRead` tells whether the input was to be read at all.
std::string FailedForWantOfRoom(const B64File& file, B64File::Outcome code,
                                const std::string& target, bool partsRead) {
  if (code != B64File::Outcome::OutputNotWritten)
    return "code " + std::to_string(B64File::ReturnCode(code));
  if (file.FailureText() != "Cannot write " + target + ": " + std::strerror(ENOSPC))
    return "text " + file.FailureText();
  if ((gPartReads > 0) != partsRead) return partsRead ? "the input was not read" : "it was read";
  if (ReadFile(target) != kOldContents) return "the old file changed";
  if (EntriesOf(fs::path(target).parent_path()) != std::set<std::string>{"output"})
    return "a new file was left";
  return {};
}

// A file system without the room for the whole output fails before anything is written.
TEST_F(ParallelFaultTest, AFullFileSystemFailsBeforeAnythingIsWritten) {
  const std::string small = Dir.Path("small");
  fs::create_directory(small);
  const std::string target = small + "/output";
  const std::string in = In;
  KESTRAVO_EXPECT_CHILD(RunOnOwnFileSystem(
      small, 1024, Mount::Writable,
      [&]() -> std::string {
        B64File file(in.c_str());
        return FailedForWantOfRoom(file, file.Encode(target.c_str()), target, false);
      },
      [&] { WriteFile(target, kOldContents); }));
}

// The file system says it has room until the input is read, as it had before others filled it:
// the pages that the windows touch cannot be had, and each access is a bus error that fails the
// conversion.
std::atomic<bool> gClaimRoom{false};
int StatfsWithRoomAtFirst(int fd, struct statfs* info) {
  const int result = sys::SystemCalls().fstatfs(fd, info);
  if (result == 0 && gClaimRoom) info->f_bfree = info->f_bavail = info->f_blocks * 100;
  return result;
}

TEST_F(ParallelFaultTest, AFileSystemFilledMeanwhileFailsWithoutEndingTheProgram) {
  const std::string small = Dir.Path("small");
  fs::create_directory(small);
  const std::string target = small + "/output";
  const std::string in = In;
  KESTRAVO_EXPECT_CHILD(RunOnOwnFileSystem(
      small, 1024, Mount::Writable,
      [&]() -> std::string {
        B64File file(in.c_str());
        gClaimRoom = true;
        AfterPartRead() = [] { gClaimRoom = false; };
        sys::Table().fstatfs = StatfsWithRoomAtFirst;
        const auto code = file.Encode(target.c_str());
        sys::Table().fstatfs = sys::SystemCalls().fstatfs;
        return FailedForWantOfRoom(file, code, target, true);
      },
      [&] { WriteFile(target, kOldContents); }));
}

} // namespace
} // namespace kestravo::test
