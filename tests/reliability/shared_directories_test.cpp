// The command line run by root and by ordinary users on outputs in directories that other users
// could have changed: a directory that another user made first inside a shared one, a sticky one
// that a group may write, one that everyone may write without the sticky bit. A link or a file
// that someone else planted there is neither followed nor written; the user's own links and
// root's, and those in directories only the user or root controls, are followed as ever.
#include "support/cli_process.h"
#include "support/temp_dir.h"
#include "support/test_name.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kestravo::test {
namespace {

namespace fs = std::filesystem;

// Users and a group that exist for no one: the one who plants, members of a team, a user with a
// home of their own.
constexpr uid_t kPlanter = 61031;
constexpr uid_t kMember = 61032;
constexpr uid_t kSecondMember = 61033;
constexpr uid_t kHomeUser = 61034;
constexpr gid_t kTeam = 61039;

// Runs kestravo-cli encode input output as the user (root for 0) with the groups given, and gives
// its exit status and what it wrote to standard error.
struct CliRun {
  int status = -1;
  std::string errors;
};
CliRun EncodeAs(uid_t user, std::vector<gid_t> groups, const std::string& input,
                const std::string& output, const std::string& errorsFile) {
  const pid_t child = StartCli({"encode", input, output}, [&] {
    const int errors = open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (errors < 0 || dup2(errors, 2) < 0) _exit(126);
    if (user != 0 && (setgroups(groups.size(), groups.data()) != 0 ||
                      setresgid(user, user, user) != 0 || setresuid(user, user, user) != 0))
      _exit(126);
  });
  CliRun run;
  run.status = WaitStatus(child);
  run.errors = ReadFile(errorsFile);
  return run;
}

struct SharedCase {
  const char* name;
  // The directory that holds the output, made in base: its path, owner, group and mode. A parent
  // of "pub" is a sticky directory that everyone may write, as /tmp is.
  const char* directory;
  uid_t owner;
  gid_t group;
  mode_t mode;
  bool link;     // a link to the victim, else a file of 0666 in the output's place
  uid_t planter; // who owns the link or the file
  uid_t writer;
  std::vector<gid_t> groups;
  bool followed; // the output reaches the victim (or the planted file is written)
};

const SharedCase kSharedCases[] = {
    {"another user's directory in a shared one, their link",
     "pub/work",
     kPlanter,
     kPlanter,
     0755,
     true,
     kPlanter,
     0,
     {},
     false},
    {"another user's directory in a shared one, their file",
     "pub/work",
     kPlanter,
     kPlanter,
     0755,
     false,
     kPlanter,
     0,
     {},
     false},
    {"a sticky directory a group may write, a member's link, root writes",
     "team",
     0,
     kTeam,
     01770,
     true,
     kMember,
     0,
     {},
     false},
    {"a sticky directory a group may write, a member's link, another member writes",
     "team",
     0,
     kTeam,
     01770,
     true,
     kMember,
     kSecondMember,
     {kTeam},
     false},
    {"a directory everyone may write without the sticky bit, another user's link",
     "open",
     0,
     0,
     0777,
     true,
     kPlanter,
     0,
     {},
     false},
    {"a directory everyone may write without the sticky bit, another user's file",
     "open",
     0,
     0,
     0777,
     false,
     kPlanter,
     0,
     {},
     false},
    {"root's link in root's own directory", "own", 0, 0, 0700, true, 0, 0, {}, true},
    {"the user's own link in a shared directory",
     "pub/mine",
     kHomeUser,
     kHomeUser,
     01777,
     true,
     kHomeUser,
     kHomeUser,
     {},
     true},
    {"the user's link in the user's home, the user writes",
     "homes/user",
     kHomeUser,
     kHomeUser,
     0700,
     true,
     kHomeUser,
     kHomeUser,
     {},
     true},
    {"the user's link in the user's home, root writes",
     "homes/user",
     kHomeUser,
     kHomeUser,
     0700,
     true,
     kHomeUser,
     0,
     {},
     true},
};

void PrintTo(const SharedCase& row, std::ostream* out) {
  *out << row.name;
}

class SharedDirectoryTest : public testing::TestWithParam<SharedCase> {};

TEST_P(SharedDirectoryTest, PlantedLinksAndFilesAreRefused) {
  const SharedCase& row = GetParam();
  TempDir base;
  chmod(base.Path("").c_str(), 0755);
  fs::create_directories(base.Path("pub"));
  chmod(base.Path("pub").c_str(), 01777);
  fs::create_directories(base.Path("homes"));
  chmod(base.Path("homes").c_str(), 0755);
  const std::string directory = base.Path(row.directory);
  fs::create_directories(directory);
  ASSERT_EQ(chown(directory.c_str(), row.owner, row.group), 0);
  ASSERT_EQ(chmod(directory.c_str(), row.mode), 0);
  // The file a planted link leads to: one the writer may replace, in a place only root controls.
  fs::create_directories(base.Path("safe"));
  chmod(base.Path("safe").c_str(), 0755);
  const std::string victim = base.Path("safe/victim");
  WriteFile(victim, "precious");
  ASSERT_EQ(chown(victim.c_str(), row.writer, row.writer), 0);
  ASSERT_EQ(chown(base.Path("safe").c_str(), row.writer, row.writer), 0);
  const std::string output = directory + "/out";
  if (row.link) {
    fs::create_symlink(victim, output);
    ASSERT_EQ(lchown(output.c_str(), row.planter, row.planter), 0);
  } else {
    WriteFile(output, "planted");
    ASSERT_EQ(chown(output.c_str(), row.planter, row.planter), 0);
    ASSERT_EQ(chmod(output.c_str(), 0666), 0);
  }
  const std::string input = base.Path("input");
  WriteFile(input, "ABC");
  chmod(input.c_str(), 0644);

  const CliRun run = EncodeAs(row.writer, row.groups, input, output, base.Path("errors"));
  const std::string received = row.link ? ReadFile(victim) : ReadFile(output);
  if (row.followed) {
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "status " << run.status << ": " << run.errors;
    EXPECT_EQ(received, "QUJD\r\n");
  } else {
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) != 0) << "status " << run.status;
    EXPECT_NE(run.errors.find(output + ": Permission denied"), std::string::npos) << run.errors;
    EXPECT_EQ(received, row.link ? "precious" : "planted");
  }
  // A planted file stays as it was, its planter's; a link stays a link.
  struct stat info {};
  ASSERT_EQ(lstat(output.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, row.planter);
  EXPECT_EQ(S_ISLNK(info.st_mode), row.link);
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(directory), fs::directory_iterator()),
            std::vector<fs::path>{output});
}

INSTANTIATE_TEST_SUITE_P(EveryDirectory, SharedDirectoryTest, testing::ValuesIn(kSharedCases),
                         [](const auto& info) { return TestNameOf(info.param.name); });

} // namespace
} // namespace kestravo::test
