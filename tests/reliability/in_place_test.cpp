// The input named again as the output through /proc (/dev/stdin, /dev/fd/0): writing straight
// into that name would empty the input before it is read. The file is converted in place instead,
// by its own name, as when it is named twice; without a name left to replace, nothing is written.
#include "codec/b64file.h"
#include "support/cli_process.h"
#include "support/reference_codec.h"
#include "support/temp_dir.h"
#include "support/test_name.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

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
    {"encode - /dev/stdin < d", true},  {"encode d /dev/stdout 1<> d", true},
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
    EXPECT_EQ(file.Encode(alias.c_str()), B64File::Outcome::OutputNotOpened);
    EXPECT_EQ(file.FailureText(), "Cannot create " + alias + ": input and output are the same file");
  }
  struct stat info {};
  ASSERT_EQ(fstat(fd, &info), 0);
  EXPECT_EQ(info.st_size, static_cast<off_t>(sizeof kBytes - 1));
  close(fd);
  EXPECT_TRUE(dir.Entries().empty());
}

// Another file that the program was given open, named through /proc, is written through that
// descriptor, as "-" is: what the shell's redirection asked for holds, appending after what the
// file held or going on from where the shell left off. "@" stands for the program.
TEST(InPlace, AnotherOpenFileUnderAProcNameKeepsTheRedirection) {
  const std::string encoded = ReferenceEncode(kBytes);
  const struct {
    const char* command;
    std::string other; // what the file "other" must hold after
  } rows[] = {
      {"@ encode d /dev/stdout >>other", "old" + encoded},
      {"@ encode d /dev/fd/1 >>other", "old" + encoded},
      {"@ encode d /proc/self/fd/1 >>other", "old" + encoded},
      {"@ encode d /dev/fd/3 3>>other", "old" + encoded},
      {"@ encode - /dev/stdout <d >>other", "old" + encoded},
      {"@ encode d /dev/stdout >other", encoded},
      {"{ printf head; @ encode d /dev/stdout; } >other", "head" + encoded},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    TempDir dir;
    WriteFile(dir.Path("d"), kBytes);
    WriteFile(dir.Path("other"), "old");
    const std::string_view text = row.command;
    const size_t program = text.find('@');
    const std::string command = "cd '" + dir.Path("") + "' && " +
                                std::string(text.substr(0, program)) + "'" + CliProgram() + "'" +
                                std::string(text.substr(program + 1));
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(ReadFile(dir.Path("other")), row.other);
    EXPECT_EQ(ReadFile(dir.Path("d")), kBytes);
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"d", "other"}));
  }
}

// The input named as the output through a descriptor open for appending to it: the output would
// be added to the input while it is read, so the program refuses and the file stays whole.
TEST(InPlace, TheInputOpenForAppendingIsRefused) {
  const struct {
    const char* command;
    const char* output;
  } rows[] = {{"encode d /dev/stdout >>d", "/dev/stdout"},
              {"decode d /dev/fd/1 >>d", "/dev/fd/1"},
              {"encode d /proc/self/fd/1 >>d", "/proc/self/fd/1"},
              {"encode - /dev/stdout <d >>d", "/dev/stdout"},
              {"encode d /dev/fd/3 3>>d", "/dev/fd/3"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    TempDir dir;
    WriteFile(dir.Path("d"), kBytes);
    const std::string command =
        "cd '" + dir.Path("") + "' && '" + CliProgram() + "' " + row.command + " 2>err";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_NE(WEXITSTATUS(status), 0) << command;
    EXPECT_EQ(ReadFile(dir.Path("err")), std::string("kestravo-cli: cannot create ") + row.output +
                                             ": input and output are the same file\n");
    EXPECT_EQ(ReadFile(dir.Path("d")), kBytes);
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"d", "err"}));
  }
}

// A file the program holds only for reading ("<"), named as the output through /proc, is not
// written into: it is replaced under its own name as any output is, whole and only on success.
// "@" stands for the program.
// A shell command run in the directory, "@" in row standing for the program, then redirect.
std::string InDirectory(const TempDir& dir, std::string_view row, const char* redirect) {
  const size_t program = row.find('@');
  return "cd '" + dir.Path("") + "' && " + std::string(row.substr(0, program)) + "'" +
         CliProgram() + "'" + std::string(row.substr(program + 1)) + redirect;
}

TEST(InPlace, AFileOpenOnlyForReadingIsReplacedNotWrittenInto) {
  const std::string encoded = ReferenceEncode(kBytes);
  const struct {
    const char* command;
    bool succeeds;
  } rows[] = {{"@ decode --strict bad /dev/stdin <keep", false},
              {"@ encode /proc/self/mem /dev/fd/3 3<keep", false},
              {"@ encode d /dev/stdin <keep", true},
              {"@ encode d /dev/fd/3 3<keep", true},
              {"@ encode d /proc/self/fd/3 3<keep", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    TempDir dir;
    WriteFile(dir.Path("d"), kBytes);
    WriteFile(dir.Path("bad"), "not Base64 at all!");
    WriteFile(dir.Path("keep"), "precious");
    struct stat before {};
    ASSERT_EQ(stat(dir.Path("keep").c_str(), &before), 0);
    const std::string command = InDirectory(dir, row.command, " 2>/dev/null");
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status) == 0, row.succeeds) << command;
    EXPECT_EQ(ReadFile(dir.Path("keep")), row.succeeds ? encoded : "precious");
    struct stat after {};
    ASSERT_EQ(stat(dir.Path("keep").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino != before.st_ino, row.succeeds) << "replaced, not written into";
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"bad", "d", "keep"}));
  }
}

// A pipe held only for reading is a way in, not a way out: writing into it would feed the
// conversion its own output, which never ends, or lose the output to whoever reads it next.
TEST(InPlace, APipeOpenOnlyForReadingIsNotWrittenInto) {
  const char* const rows[] = {
      "cat d | timeout 10 @ encode - /dev/stdin",
      "printf QUJD | timeout 10 @ decode - /dev/stdin",
      "cat d | timeout 10 @ encode d /dev/fd/0",
      "(: > fifo &) ; timeout 10 @ encode d /dev/fd/3 3<fifo",
  };
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    TempDir dir;
    WriteFile(dir.Path("d"), kBytes);
    ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
    const std::string command = InDirectory(dir, row, " 2>err");
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 1) << command;
    EXPECT_NE(ReadFile(dir.Path("err")).find("Bad file descriptor"), std::string::npos)
        << ReadFile(dir.Path("err"));
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"d", "err", "fifo"}));
  }
}

} // namespace
} // namespace kestravo::test
