// The input named again as the output through /proc (/dev/stdin, /dev/fd/0): writing straight
// into that name would empty the input before it is read. The file is converted in place instead,
// by its own name, as when it is named twice; without a name left to replace, nothing is written.
#include "codec/b64file.h"
#include "platform/posix/file.h"
#include "support/cli_process.h"
#include "support/reference_codec.h"
#include "support/temp_dir.h"
#include "support/test_name.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kestravo::test {
namespace {

constexpr char kBytes[] = "a file converted in place\n";

struct AliasCase {
  const char* command; // after the program's name; "d" is the file
  bool encode;
};

const AliasCase kAliasCases[] = {
    {"encode d /dev/stdin < d", true},  {"decode d /dev/stdin < d", false},
    {"encode d /dev/fd/0 < d", true},   {"encode d /proc/self/fd/0 < d", true},
    {"encode - /dev/stdin < d", true},  {"encode d /dev/stdout >> d", true},
    {"decode d /dev/fd/3 3< d", false},
};

void PrintTo(const AliasCase& row, std::ostream* out) {
  *out << row.command;
}

class InPlaceTest : public testing::TestWithParam<AliasCase> {};

TEST_P(InPlaceTest, TheInputIsReplacedByItsOwnNameNotEmptied) {
  const AliasCase& row = GetParam();
  TempDir dir;
  const std::string input = row.encode ? std::string(kBytes) : ReferenceEncode(kBytes);
  WriteFile(dir.Path("d"), input);
  chmod(dir.Path("d").c_str(), 0640);
  const std::string command =
      "cd '" + dir.Path("") + "' && '" + CliProgram() + "' " + row.command + " 2>err";
  EXPECT_EQ(std::system(command.c_str()), 0) << command << ": " << ReadFile(dir.Path("err"));
  EXPECT_EQ(ReadFile(dir.Path("d")), row.encode ? ReferenceEncode(kBytes) : std::string(kBytes));
  EXPECT_EQ(ReadFile(dir.Path("err")), "");
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"d", "err"}));
  struct stat info {};
  ASSERT_EQ(stat(dir.Path("d").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

INSTANTIATE_TEST_SUITE_P(EveryAlias, InPlaceTest, testing::ValuesIn(kAliasCases),
                         [](const auto& info) { return TestNameOf(info.param.command); });

// The input's name is gone: it cannot be replaced, and writing into it would destroy the only
// copy of its bytes that is left.
TEST(InPlace, AnInputWithoutANameIsRefused) {
  TempDir dir;
  const std::string path = dir.Path("d");
  WriteFile(path, kBytes);
  const int fd = open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(unlink(path.c_str()), 0);
  const std::string alias = "/proc/self/fd/" + std::to_string(fd);
  {
    B64File file(fd, "d");
    EXPECT_EQ(file.Encode(alias.c_str()), B64File::kOutputNotOpened);
    EXPECT_EQ(file.FailureText(), "Cannot open " + alias + ": input and output are the same file");
  }
  struct stat info {};
  ASSERT_EQ(fstat(fd, &info), 0);
  EXPECT_EQ(info.st_size, static_cast<off_t>(sizeof kBytes - 1));
  close(fd);
  EXPECT_TRUE(dir.Entries().empty());
}

// Another file under a /proc name is still written straight into, as a shell's redirection does.
TEST(InPlace, AnotherFileUnderAProcNameIsWrittenInto) {
  TempDir dir;
  WriteFile(dir.Path("d"), kBytes);
  WriteFile(dir.Path("other"), "old");
  const std::string command =
      "cd '" + dir.Path("") + "' && '" + CliProgram() + "' encode d /dev/stdout >>other";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(ReadFile(dir.Path("other")), ReferenceEncode(kBytes));
}

} // namespace
} // namespace kestravo::test
