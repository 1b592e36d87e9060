// The input file: the consumed position apart from the bytes read ahead, and the length of the
// same descriptor.
#include "platform/posix/input_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kestravo::test {
namespace {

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

} // namespace
} // namespace kestravo::test
