// The input file: the consumed position apart from the bytes read ahead, and the length of the
// same descriptor.
#include "platform/files/input_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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
  EXPECT_EQ(file.Close(), TFile::CloseResult::Closed);
  EXPECT_EQ(file.Length(), -1);
  EXPECT_EQ(file.Close(), TFile::CloseResult::NotOpen);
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

// The first bytes of a regular file are read; nothing else is opened, since a pipe's bytes are
// its reader's and opening a named pipe would let a waiting writer go.
TEST(ReadFileStart, ReadsOnlyTheStartOfARegularFile) {
  TempDir dir;
  WriteFile(dir.Path("short"), "abc");
  WriteFile(dir.Path("exact"), "abcd");
  WriteFile(dir.Path("long"), "abcdefgh");
  WriteFile(dir.Path("empty"), "");
  ASSERT_EQ(mkdir(dir.Path("directory").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0666), 0);
  const struct {
    const char* name;
    FileStartResult result;
    const char* bytes;
    bool whole;
    int error;
  } rows[] = {{"short", FileStartResult::Read, "abc", true, 0},
              {"exact", FileStartResult::Read, "abcd", false, 0},
              {"long", FileStartResult::Read, "abcd", false, 0},
              {"empty", FileStartResult::Read, "", true, 0},
              {"directory", FileStartResult::Directory, "", false, 0},
              {"fifo", FileStartResult::NotRegular, "", false, 0},
              {"missing", FileStartResult::Failed, "", false, ENOENT}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const FileStart start = ReadFileStart(dir.Path(row.name), 4);
    EXPECT_EQ(start.Result, row.result);
    EXPECT_EQ(start.Bytes, row.bytes);
    EXPECT_EQ(start.Whole, row.whole);
    EXPECT_EQ(start.Error, row.error);
  }
  // No reader opened the pipe: a writer that does not wait finds none.
  EXPECT_EQ(open(dir.Path("fifo").c_str(), O_WRONLY | O_NONBLOCK), -1);
  EXPECT_EQ(errno, ENXIO);
}

} // namespace
} // namespace kestravo::test
