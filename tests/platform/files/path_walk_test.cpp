// The walk along an output's path: where a path splits, which directory a path with links and ".."
// reaches, how the links of the last part are followed, and which links and existing files in a
// directory this user may follow or write over.
#include "platform/files/path_walk.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

namespace kestravo::test {
namespace {

namespace fs = std::filesystem;

TEST(PathWalk, SplitsThePathBeforeItsLastPart) {
  const struct {
    const char* path;
    const char* directory;
    const char* name;
    bool names;
  } rows[] = {{"out", ".", "out", true},     {"dir/out", "dir", "out", true},
              {"/out", "/", "out", true},    {"/a/b/out", "/a/b", "out", true},
              {"a//out", "a/", "out", true}, {"dir/", "dir", "", false},
              {".", ".", ".", false},        {"dir/..", "dir", "..", false},
              {"..a", ".", "..a", true},     {"", ".", "", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    std::string directory;
    std::string name;
    EXPECT_EQ(walk::SplitDirectoryAndName(row.path, directory, name), row.names);
    EXPECT_EQ(directory, row.directory);
    EXPECT_EQ(name, row.name);
  }
}

// Whether two descriptors or paths stand for the same directory.
bool SameDirectory(int fd, const std::string& path) {
  struct stat opened {};
  struct stat named {};
  return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// A link's target goes on from the link's own directory, or from "/"; ".." goes up from the
// directory a link led to, not back to the link's.
TEST(PathWalk, OpensTheDirectoryAPathWithLinksReaches) {
  TempDir dir;
  fs::create_directories(dir.Path("a/b"));
  fs::create_directories(dir.Path("c"));
  fs::create_symlink("../c", dir.Path("a/up"));
  fs::create_symlink(dir.Path("a/b"), dir.Path("absolute"));
  fs::create_symlink("a/up", dir.Path("chain"));
  fs::create_symlink("c", dir.Path("loop"));
  fs::remove(dir.Path("loop"));
  fs::create_symlink("loop", dir.Path("loop"));
  WriteFile(dir.Path("file"), "x");
  const struct {
    const char* path;
    const char* reached; // in dir; nullptr when the walk fails
    int links;           // followed
    int error;
  } rows[] = {{"a/b", "a/b", 0, 0},          {"a/up", "c", 1, 0},
              {"absolute/..", "a", 1, 0},    {"chain/../a/./b//", "a/b", 2, 0},
              {"a/b/../../c", "c", 0, 0},    {"loop", nullptr, walk::kMostLinks + 1, ELOOP},
              {"file", nullptr, 0, ENOTDIR}, {"missing/a", nullptr, 0, ENOENT}};
  const int from = open(dir.Path("").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(from, 0);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    int links = 0;
    errno = 0;
    const int reached = walk::OpenDirectory(from, row.path, links);
    EXPECT_EQ(links, row.links);
    if (row.reached == nullptr) {
      EXPECT_EQ(reached, -1);
      EXPECT_EQ(errno, row.error);
      continue;
    }
    ASSERT_GE(reached, 0) << std::strerror(errno);
    EXPECT_TRUE(SameDirectory(reached, dir.Path(row.reached)));
    EXPECT_EQ(fcntl(reached, F_GETFL) & O_PATH, 0) << "its entries can be written";
    close(reached);
  }
  close(from);
}

// The last part's links move the walk to their target, which need not exist.
TEST(PathWalk, FollowsTheLinksOfTheLastPart) {
  TempDir dir;
  fs::create_directories(dir.Path("sub"));
  fs::create_symlink("sub/second", dir.Path("first"));
  fs::create_symlink("../real", dir.Path("sub/second"));
  int directory = open(dir.Path("").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  std::string name = "first";
  int links = 0;
  ASSERT_TRUE(walk::FollowNameLinks(directory, name, links)) << std::strerror(errno);
  EXPECT_EQ(name, "real");
  EXPECT_EQ(links, 2);
  EXPECT_TRUE(SameDirectory(directory, dir.Path("")));
  close(directory);
}

// A directory is another's to change when a group or others may write it, or when another user
// owns it and it stands in one that is another's to change; root's and the user's own are not.
TEST(PathWalk, TellsTheDirectoriesOthersMayChange) {
  if (geteuid() != 0) GTEST_SKIP() << "giving directories away needs root";
  constexpr uid_t kOther = 61041;
  TempDir dir;
  chmod(dir.Path("").c_str(), 0755);
  const struct {
    const char* path;
    uid_t owner;
    mode_t mode;
    bool others;
  } rows[] = {{"root", 0, 0755, false},
              {"root/others", kOther, 0755, false},
              {"root/others/deeper", kOther, 0700, false},
              {"root/group", 0, 0775, true},
              {"root/everyone", 0, 0777, true},
              {"root/sticky", 0, 01777, true},
              {"root/sticky/others", kOther, 0755, true},
              {"root/sticky/others/deeper", kOther, 0755, true},
              {"root/sticky/others/roots", 0, 0755, false},
              {"root/sticky/own", 0, 0700, false}};
  for (const auto& row : rows) {
    const std::string path = dir.Path(row.path);
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
    ASSERT_EQ(chown(path.c_str(), row.owner, row.owner), 0);
    ASSERT_EQ(chmod(path.c_str(), row.mode), 0);
  }
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    const int fd = open(dir.Path(row.path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(walk::OthersMayChange(fd), row.others);
    close(fd);
  }
  // Links and files of the user and of root are taken anywhere; another user's only where no one
  // else could have put them.
  const int shared = open(dir.Path("root/sticky").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  const int own = open(dir.Path("root/others").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  EXPECT_TRUE(walk::MayFollowLink(shared, 0));
  EXPECT_FALSE(walk::MayFollowLink(shared, kOther));
  EXPECT_TRUE(walk::MayFollowLink(own, kOther));
  struct stat planted {};
  planted.st_mode = S_IFREG | 0666;
  planted.st_uid = kOther;
  EXPECT_FALSE(walk::MayWriteExisting(shared, planted));
  EXPECT_TRUE(walk::MayWriteExisting(own, planted));
  planted.st_mode = S_IFCHR | 0666;
  EXPECT_TRUE(walk::MayWriteExisting(shared, planted)) << "a device is no planted file";
  close(shared);
  close(own);
}

// A directory whose way up to "/" is longer than the walk looks is taken as one that others may
// change: another user can make a chain that deep below /tmp, and what the walk did not see
// cannot speak for it.
TEST(PathWalk, ADirectoryTooDeepToLookUpFromIsTakenAsOthers) {
  if (geteuid() != 0) GTEST_SKIP() << "giving directories away needs root";
  constexpr uid_t kOther = 61042;
  constexpr int kDepth = PATH_MAX / 2 + 50;
  TempDir dir;
  chmod(dir.Path("").c_str(), 01777);
  int at = open(dir.Path("").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(at, 0);
  int made = 0;
  for (; made < kDepth; ++made) {
    if (mkdirat(at, "d", 0755) != 0 || fchownat(at, "d", kOther, kOther, 0) != 0) break;
    const int next = openat(at, "d", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(at);
    at = next;
    if (at < 0) break;
  }
  ASSERT_EQ(made, kDepth) << std::strerror(errno);
  EXPECT_TRUE(walk::OthersMayChange(at));
  // The chain is longer than a path may be: it goes the way it came, from the bottom.
  for (int left = kDepth; left > 0; --left) {
    const int up = openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    close(at);
    at = up;
    ASSERT_GE(at, 0);
    ASSERT_EQ(unlinkat(at, "d", AT_REMOVEDIR), 0) << std::strerror(errno);
  }
  close(at);
}

} // namespace
} // namespace kestravo::test
