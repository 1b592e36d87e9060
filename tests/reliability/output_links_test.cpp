// An output path that is a symbolic link names the file the link points to, as it does for cp and
// a shell's redirection: that file is replaced, whole and only when complete, and the link stays;
// but a link that another user may have planted in a shared directory is not followed.
#include "codec/b64file.h"
#include "reliability/child.h"
#include "support/conversion.h"
#include "support/reference_codec.h"
#include "support/syscall_fault.h"
#include "support/test_name.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace kestravo::test {
namespace {

namespace fs = std::filesystem;

constexpr char kInput[] = "QUJD\r\nRA==\r\n";
constexpr char kDecoded[] = "ABCD";

struct LinkCase {
  const char* name;
  // Makes the links in dir; gives the path to write and the file that must receive the output.
  void (*make)(const TempDir& dir, std::string& output, std::string& receiver);
};

const LinkCase kLinkCases[] = {
    {"link to a file beside it",
     [](const TempDir& dir, std::string& output, std::string& receiver) {
       receiver = dir.Path("real");
       WriteFile(receiver, "old");
       fs::create_symlink("real", dir.Path("link"));
       output = dir.Path("link");
     }},
    {"absolute link into another directory",
     [](const TempDir& dir, std::string& output, std::string& receiver) {
       fs::create_directory(dir.Path("other"));
       receiver = dir.Path("other/real");
       WriteFile(receiver, "old");
       fs::create_symlink(receiver, dir.Path("link"));
       output = dir.Path("link");
     }},
    {"relative link out of a subdirectory",
     [](const TempDir& dir, std::string& output, std::string& receiver) {
       fs::create_directory(dir.Path("sub"));
       fs::create_directory(dir.Path("other"));
       receiver = dir.Path("other/real");
       WriteFile(receiver, "old");
       fs::create_symlink("../other/real", dir.Path("sub/link"));
       output = dir.Path("sub/link");
     }},
    {"chain of links",
     [](const TempDir& dir, std::string& output, std::string& receiver) {
       receiver = dir.Path("real");
       WriteFile(receiver, "old");
       fs::create_symlink("real", dir.Path("second"));
       fs::create_symlink("second", dir.Path("first"));
       output = dir.Path("first");
     }},
    // As with a shell's redirection, the file a dangling link points to is made.
    {"dangling link",
     [](const TempDir& dir, std::string& output, std::string& receiver) {
       receiver = dir.Path("real");
       fs::create_symlink("real", dir.Path("link"));
       output = dir.Path("link");
     }},
};

class OutputLinkTest : public testing::TestWithParam<size_t> {};

TEST_P(OutputLinkTest, ReplacesTheFileTheLinkPointsToAndKeepsTheLink) {
  TempDir dir;
  std::string output;
  std::string receiver;
  kLinkCases[GetParam()].make(dir, output, receiver);
  const std::string linkTarget = fs::read_symlink(output).string();
  // A replaced file keeps its permission bits; a new one gets 0666 less the umask.
  const bool replacing = Exists(receiver);
  if (replacing) chmod(receiver.c_str(), 0604);
  const mode_t mask = umask(022);
  umask(mask);
  WriteFile(dir.Path("input"), kInput);
  B64File file(dir.Path("input").c_str());
  ASSERT_EQ(file.Decode(output.c_str()), B64File::Outcome::Done) << file.FailureText();
  EXPECT_TRUE(fs::is_symlink(output));
  EXPECT_EQ(fs::read_symlink(output).string(), linkTarget);
  EXPECT_EQ(ReadFile(receiver), kDecoded);
  EXPECT_EQ(ReadFile(output), kDecoded);
  struct stat info {};
  ASSERT_EQ(lstat(receiver.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, replacing ? 0604u : 0666u & ~mask);
}

INSTANTIATE_TEST_SUITE_P(EveryLink, OutputLinkTest,
                         testing::Range<size_t>(0, std::size(kLinkCases)),
                         [](const auto& info) { return TestNameOf(kLinkCases[info.param].name); });

// The input is the file itself and the output its link: the file is converted in place.
TEST(OutputLinks, InputConvertedInPlaceThroughItsLink) {
  TempDir dir;
  WriteFile(dir.Path("real"), kInput);
  fs::create_symlink("real", dir.Path("link"));
  B64File file(dir.Path("real").c_str());
  ASSERT_EQ(file.Decode(dir.Path("link").c_str()), B64File::Outcome::Done);
  EXPECT_TRUE(fs::is_symlink(dir.Path("link")));
  EXPECT_EQ(ReadFile(dir.Path("real")), kDecoded);
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"link", "real"}));
}

TEST(OutputLinks, LinksThatLeadNowhereCannotBeOpened) {
  TempDir dir;
  fs::create_symlink("loop-b", dir.Path("loop-a"));
  fs::create_symlink("loop-a", dir.Path("loop-b"));
  fs::create_directory(dir.Path("directory"));
  fs::create_symlink("directory", dir.Path("to-directory"));
  fs::create_symlink("missing/real", dir.Path("into-nothing"));
  WriteFile(dir.Path("input"), kInput);
  fs::create_symlink("input", dir.Path("to-file"));
  const struct {
    const char* output;
    const char* link; // the link the output starts with
    int error;
  } rows[] = {{"loop-a", "loop-a", ELOOP},
              {"to-directory", "to-directory", EISDIR},
              {"into-nothing", "into-nothing", ENOENT},
              {"loop-a/real", "loop-a", ELOOP},
              {"to-file/real", "to-file", ENOTDIR},
              {"into-nothing/real", "into-nothing", ENOENT},
              {"to-directory/../loop-b/real", "to-directory", ELOOP}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.output);
    B64File file(dir.Path("input").c_str());
    const std::string output = dir.Path(row.output);
    EXPECT_EQ(file.Decode(output.c_str()), B64File::Outcome::OutputNotOpened);
    EXPECT_EQ(file.FailureText(), "Cannot create " + output + ": " + std::strerror(row.error));
    EXPECT_TRUE(fs::is_symlink(dir.Path(row.link)));
  }
  EXPECT_EQ(ReadFile(dir.Path("input")), kInput);
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"directory", "input", "into-nothing", "loop-a",
                                                  "loop-b", "to-directory", "to-file"}));
  EXPECT_TRUE(fs::is_empty(dir.Path("directory")));
}

// At most 40 links are followed on the way to the output, those to its directory and those of its
// last part together, as the system counts them.
TEST(OutputLinks, FortyLinksAreFollowedInAll) {
  TempDir dir;
  fs::create_directory(dir.Path("directory"));
  WriteFile(dir.Path("input"), kInput);
  // dir/d0 -> d1 -> ... -> d20 -> directory, and in it f0 -> f1 -> ... -> f20 -> real.
  const auto numbered = [](char letter, int number) {
    std::string name(1, letter);
    name.append(std::to_string(number));
    return name;
  };
  for (int link = 0; link < 20; ++link) {
    fs::create_symlink(numbered('d', link + 1), dir.Path(numbered('d', link)));
    fs::create_symlink(numbered('f', link + 1), dir.Path("directory/" + numbered('f', link)));
  }
  fs::create_symlink("directory", dir.Path("d20"));
  fs::create_symlink("real", dir.Path("directory/f20"));
  const struct {
    const char* output;
    B64File::Outcome code;
  } rows[] = {{"d1/f1", B64File::Outcome::Done}, // 20 + 20
              {"d0/f1", B64File::Outcome::OutputNotOpened},
              {"d1/f0", B64File::Outcome::OutputNotOpened}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.output);
    fs::remove(dir.Path("directory/real"));
    B64File file(dir.Path("input").c_str());
    const std::string output = dir.Path(row.output);
    ASSERT_EQ(file.Decode(output.c_str()), row.code) << file.FailureText();
    if (row.code == B64File::Outcome::Done) {
      EXPECT_EQ(ReadFile(dir.Path("directory/real")), kDecoded);
    } else {
      EXPECT_EQ(file.FailureText(), "Cannot create " + output + ": " + std::strerror(ELOOP));
      EXPECT_FALSE(Exists(dir.Path("directory/real")));
    }
  }
}

// Standard output by name: /dev/stdout and /dev/fd/1 lead through /proc to the open file itself,
// a pipe or a file, which is written into, and the links stay.
TEST(OutputLinks, StandardOutputByNameIsWrittenInto) {
  TempDir dir;
  WriteFile(dir.Path("input"), kInput);
  const char* cli = std::getenv("KESTRAVO_CLI");
  ASSERT_NE(cli, nullptr);
  const struct {
    const char* name;
    const char* redirection;
  } rows[] = {{"/dev/stdout", "| cat >"},
              {"/dev/stdout", ">"},
              {"/dev/fd/1", "| cat >"},
              {"/dev/fd/1", ">"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " " + row.redirection);
    const std::string command = std::string("'") + cli + "' decode '" + dir.Path("input") + "' " +
                                row.name + " " + row.redirection + " '" + dir.Path("output") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(ReadFile(dir.Path("output")), kDecoded);
  }
  EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"input", "output"}));
}

// Users that exist for no one: a test that needs other users drops to these in a child.
constexpr uid_t kOtherUser = 61001;
constexpr uid_t kThirdUser = 61002;

// Another user may plant a link in a directory that they could change (/tmp, one that a group or
// everyone may write, one of theirs in such a one) and wait for someone to write through it. Such
// a link is followed only when it is the writer's own or root's, or when no other user could have
// changed the directory, whether or not the system is configured to apply a rule of its own.
// The rule holds for every link on the way to the output, not only for its last part: a planted
// link to a directory would otherwise lead the writer anywhere. Each link counts against the
// directory that holds it. The links are made in shared; a target starting with "/" is taken from
// the test's own directory. The file that may be replaced is home/victim.
struct PlantedLink {
  const char* name;
  mode_t directoryMode;
  uid_t directoryOwner;
  struct Link {
    const char* name;
    const char* target;
    uid_t owner;
  };
  std::vector<Link> links;
  const char* output; // in shared
  uid_t writer;
  bool followed;
};

const PlantedLink kPlantedLinks[] = {
    // The link is the last part of the output.
    {"another user's link, root writes",
     01777,
     0,
     {{"x.bin", "/home/victim", kOtherUser}},
     "x.bin",
     0,
     false},
    {"another user's link, a third user writes",
     01777,
     0,
     {{"x.bin", "/home/victim", kOtherUser}},
     "x.bin",
     kThirdUser,
     false},
    {"the writer's own link",
     01777,
     0,
     {{"x.bin", "/home/victim", kOtherUser}},
     "x.bin",
     kOtherUser,
     true},
    {"root's link in root's directory", 01777, 0, {{"x.bin", "/home/victim", 0}}, "x.bin", 0, true},
    {"the directory owner's link, the owner another user",
     01777,
     kOtherUser,
     {{"x.bin", "/home/victim", kOtherUser}},
     "x.bin",
     0,
     false},
    {"the writer's own directory, the writer's link",
     01777,
     kOtherUser,
     {{"x.bin", "/home/victim", kOtherUser}},
     "x.bin",
     kOtherUser,
     true},
    {"directory not sticky", 00777, 0, {{"x.bin", "/home/victim", kOtherUser}}, "x.bin", 0, false},
    {"directory only root may write",
     00755,
     0,
     {{"x.bin", "/home/victim", kOtherUser}},
     "x.bin",
     0,
     true},
    {"sticky directory a group may write",
     01770,
     0,
     {{"x.bin", "/home/victim", kOtherUser}},
     "x.bin",
     0,
     false},
    {"root's link in a sticky directory a group may write",
     01770,
     0,
     {{"x.bin", "/home/victim", 0}},
     "x.bin",
     0,
     true},
    // The link leads to the output's directory.
    {"another user's link to a directory, root writes",
     01777,
     0,
     {{"x", "/home", kOtherUser}},
     "x/victim",
     0,
     false},
    {"another user's link to a directory, a third user writes",
     01777,
     0,
     {{"x", "/home", kOtherUser}},
     "x/victim",
     kThirdUser,
     false},
    {"the writer's own link to a directory",
     01777,
     0,
     {{"x", "/home", kOtherUser}},
     "x/victim",
     kOtherUser,
     true},
    {"root's link to a directory", 01777, 0, {{"x", "/home", 0}}, "x/victim", 0, true},
    {"another user's link to a directory in their directory, not sticky",
     0755,
     kOtherUser,
     {{"x", "../home", kOtherUser}},
     "x/victim",
     0,
     true},
    {"another user's link to a directory in a directory not sticky",
     0777,
     0,
     {{"x", "../home", kOtherUser}},
     "x/victim",
     0,
     false},
    {"root's link to a chain of root's links to a directory",
     01777,
     0,
     {{"x", "y", 0}, {"y", "../home/sub/..", 0}},
     "x/victim",
     0,
     true},
    {"root's link to another user's link to a directory",
     01777,
     0,
     {{"x", "y", 0}, {"y", "../home", kOtherUser}},
     "x/victim",
     0,
     false},
    {"another user's link deeper in the path",
     01777,
     0,
     {{"x", "/home", 0}, {"y", "/shared/x", kOtherUser}},
     "y/sub/../victim",
     0,
     false},
    // ".." after a link goes up from the directory the link led to, not back to the link's own.
    {"dot-dot after a link", 01777, 0, {{"x", "../home/sub", 0}}, "x/../victim", 0, true},
};

void PrintTo(const PlantedLink& row, std::ostream* out) {
  *out << row.name;
}

class PlantedLinkTest : public testing::TestWithParam<PlantedLink> {};

TEST_P(PlantedLinkTest, FollowedOnlyWhereNoOtherUserCouldHavePlantedIt) {
  const PlantedLink& row = GetParam();
  TempDir dir;
  chmod(dir.Path("").c_str(), 0755);
  const std::string shared = dir.Path("shared");
  // The file the links lead to, in a directory where every writer of the table may replace it.
  const std::string home = dir.Path("home");
  const std::string victim = home + "/victim";
  const std::string output = shared + "/" + row.output;
  const std::string input = dir.Path("input");
  fs::create_directory(shared);
  fs::create_directory(home);
  fs::create_directory(home + "/sub");
  chmod(home.c_str(), 0777);
  ASSERT_EQ(chown(shared.c_str(), row.directoryOwner, row.directoryOwner), 0);
  ASSERT_EQ(chmod(shared.c_str(), row.directoryMode), 0);
  WriteFile(victim, "precious");
  chmod(victim.c_str(), 0666);
  WriteFile(input, kInput);
  chmod(input.c_str(), 0644);
  std::set<std::string> links;
  for (const auto& link : row.links) {
    const std::string path = shared + "/" + link.name;
    const std::string target =
        link.target[0] == '/' ? dir.Path(link.target + 1) : std::string(link.target);
    fs::create_symlink(target, path);
    ASSERT_EQ(lchown(path.c_str(), link.owner, link.owner), 0);
    links.insert(link.name);
  }

  KESTRAVO_EXPECT_CHILD(RunAsUser(row.writer, [&]() -> std::string {
    B64File file(input.c_str());
    const B64File::Outcome code = file.Decode(output.c_str());
    if (row.followed) return code == B64File::Outcome::Done ? "" : "refused: " + file.FailureText();
    if (code != B64File::Outcome::OutputNotOpened) return "followed";
    if (file.FailureText() != "Cannot create " + output + ": Permission denied")
      return "message " + file.FailureText();
    return {};
  }));
  EXPECT_EQ(ReadFile(victim), row.followed ? kDecoded : "precious");
  // The links stay, and nothing is left beside them or beside the file.
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(shared)) {
    left.insert(entry.path().filename().string());
    EXPECT_TRUE(fs::is_symlink(entry.path())) << entry.path();
  }
  EXPECT_EQ(left, links);
  std::set<std::string> inHome;
  for (const auto& entry : fs::directory_iterator(home))
    inHome.insert(entry.path().filename().string());
  EXPECT_EQ(inHome, (std::set<std::string>{"sub", "victim"}));
}

INSTANTIATE_TEST_SUITE_P(EveryOwner, PlantedLinkTest, testing::ValuesIn(kPlantedLinks),
                         [](const auto& info) { return TestNameOf(info.param.name); });

// A link planted while the output is being opened, after its name was looked at, is not
// followed either: neither when the name did not exist yet, nor when it was the writer's own pipe
// that gets swapped for a link (another user's pipe there is not written at all). The link leads to
// a pipe the test reads, so a write through it shows.
struct RacingLink {
  const char* name;
  bool pipeFirst;  // x.bin is at first the writer's own pipe
  void (*plant)(); // puts the system call that plants the link in place
  int error;
};

// Where the planting calls put the link, and whether they have.
int gPlantDirectory = -1;
bool gPlanted = false;

// Makes x.bin a link to the test's pipe, owned by another user, from the prepared link planted.
void PlantLink() {
  const int saved = errno;
  gPlanted = renameat(gPlantDirectory, "planted", gPlantDirectory, "x.bin") == 0;
  errno = saved;
}

const RacingLink kRacingLinks[] = {
    {"planted after the name was found missing", false,
     [] {
       sys::Table().fstatat = [](int dirFd, const char* path, struct stat* info, int flags) {
         const int result = sys::SystemCalls().fstatat(dirFd, path, info, flags);
         if (result != 0 && errno == ENOENT && !gPlanted && std::strcmp(path, "x.bin") == 0)
           PlantLink();
         return result;
       };
     },
     EACCES},
    {"the writer's pipe swapped for a link as it is opened", true,
     [] {
       sys::Table().openat = [](int dirFd, const char* path, int flags, mode_t mode) {
         if ((flags & O_ACCMODE) == O_WRONLY && !gPlanted && std::strcmp(path, "x.bin") == 0)
           PlantLink();
         return sys::SystemCalls().openat(dirFd, path, flags, mode);
       };
     },
     ELOOP},
};

class RacingLinkTest : public testing::TestWithParam<size_t> {};

TEST_P(RacingLinkTest, IsNotFollowed) {
  const RacingLink& row = kRacingLinks[GetParam()];
  TempDir dir;
  const std::string shared = dir.Path("shared");
  fs::create_directory(shared);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  const std::string pipe = dir.Path("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const std::string output = shared + "/x.bin";
  if (row.pipeFirst) {
    ASSERT_EQ(mkfifo(output.c_str(), 0666), 0);
  }
  fs::create_symlink(pipe, shared + "/planted");
  ASSERT_EQ(lchown((shared + "/planted").c_str(), kOtherUser, kOtherUser), 0);
  WriteFile(dir.Path("input"), kInput);
  gPlantDirectory = open(shared.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  gPlanted = false;
  B64File::Outcome code = B64File::Outcome::Done;
  std::string failure;
  {
    FaultScope scope;
    row.plant();
    B64File file(dir.Path("input").c_str());
    code = file.Decode(output.c_str());
    failure = file.FailureText();
  }
  close(gPlantDirectory);
  EXPECT_TRUE(gPlanted);
  EXPECT_EQ(code, B64File::Outcome::OutputNotOpened);
  EXPECT_EQ(failure, "Cannot create " + output + ": " + std::strerror(row.error));
  char received[16];
  EXPECT_LE(read(reader, received, sizeof received), 0);
  close(reader);
  EXPECT_TRUE(fs::is_symlink(output));
}

INSTANTIATE_TEST_SUITE_P(EveryMoment, RacingLinkTest,
                         testing::Range<size_t>(0, std::size(kRacingLinks)), [](const auto& info) {
                           return TestNameOf(kRacingLinks[info.param].name);
                         });

} // namespace
} // namespace kestravo::test
