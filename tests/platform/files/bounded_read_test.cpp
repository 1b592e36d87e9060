// Whole files read into memory within a bound: up to the limit every byte, past it exactly one
// byte more is read, whatever the file reports (a file at, below and above the limit, one that
// grows after it was opened, a pipe, /dev/zero, a /proc file that says it is empty); a failed
// read and a taker that stops say so.
#include "platform/files/bounded_read.h"
#include "support/syscall_fault.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace kestravo::test {
namespace {

constexpr std::uint64_t kLimit = 4096;

struct SizeCase {
  std::size_t Size;
  BoundedResult Found;
};

TEST(BoundedRead, AFileIsReadWholeUpToTheLimitAndNoFurther) {
  for (const SizeCase& row : {SizeCase{0, BoundedResult::Whole},
                              {kLimit - 1, BoundedResult::Whole},
                              {kLimit, BoundedResult::Whole},
                              {kLimit + 1, BoundedResult::TooLarge},
                              {3 * kLimit, BoundedResult::TooLarge}}) {
    SCOPED_TRACE(row.Size);
    TempDir dir;
    std::string content(row.Size, 'k');
    for (std::size_t i = 0; i < content.size(); ++i)
      content[i] = static_cast<char>('a' + i % 26);
    WriteFile(dir.Path("in"), content);
    const int fd = ::open(dir.Path("in").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const BoundedBytes read = ReadWhole(fd, kLimit);
    EXPECT_EQ(read.Found, row.Found);
    EXPECT_EQ(read.Bytes, row.Found == BoundedResult::Whole ? content : std::string());
    // What was read: all of it, or the limit and one byte.
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR),
              static_cast<off_t>(std::min<std::uint64_t>(row.Size, kLimit + 1)));
    ::close(fd);
  }
}

// The size seen when the file was opened tells nothing of how much comes.
TEST(BoundedRead, AFileThatGrowsAfterItWasOpenedIsStillBounded) {
  TempDir dir;
  WriteFile(dir.Path("in"), "small");
  const int fd = ::open(dir.Path("in").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  WriteFile(dir.Path("in"), std::string(kLimit * 2, 'g'));
  EXPECT_EQ(ReadWhole(fd, kLimit).Found, BoundedResult::TooLarge);
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), static_cast<off_t>(kLimit + 1));
  ::close(fd);
}

TEST(BoundedRead, APipeIsReadOneBytePastTheLimitAndNoMore) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::thread writer([&ends] {
    const std::string text(kLimit + 10, 'p');
    ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(ends[1]);
  });
  EXPECT_EQ(ReadWhole(ends[0], kLimit).Found, BoundedResult::TooLarge);
  writer.join();
  char rest[64];
  EXPECT_EQ(::read(ends[0], rest, sizeof rest), 9);
  ::close(ends[0]);
}

TEST(BoundedRead, FilesWithNoEndOrNoTrueSizeAreTooLarge) {
  for (const char* path : {"/dev/zero", "/proc/self/pagemap"}) {
    SCOPED_TRACE(path);
    const BoundedBytes read = ReadWholeFile(path, kLimit);
    EXPECT_EQ(read.Found, BoundedResult::TooLarge);
    EXPECT_TRUE(read.Bytes.empty());
  }
}

TEST(BoundedRead, AFailedReadAndATakerThatStopsSaySo) {
  TempDir dir;
  WriteFile(dir.Path("in"), std::string(100, 'x'));
  {
    FaultScope scope;
    FaultScope::Error() = EIO;
    sys::Table().read = FailWith<ssize_t, int, void*, size_t>;
    const BoundedBytes read = ReadWholeFile(dir.Path("in"), kLimit);
    EXPECT_EQ(read.Found, BoundedResult::Failed);
    EXPECT_EQ(read.Error, EIO);
  }
  EXPECT_EQ(ReadWholeFile(dir.Path("missing"), kLimit).Error, ENOENT);
  const int fd = ::open(dir.Path("in").c_str(), O_RDONLY | O_CLOEXEC);
  int error = 0;
  std::size_t pieces = 0;
  EXPECT_EQ(ReadBounded(
                fd, kLimit, 10, [&pieces](auto) { return ++pieces < 3; }, error),
            BoundedResult::Stopped);
  EXPECT_EQ(pieces, 3u);
  ::close(fd);
}

} // namespace
} // namespace kestravo::test
