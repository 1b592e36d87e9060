// The walk along an output's path: where a path splits, which directory a path with links and ".."
// reaches, how the links of the last part are followed, and which links and existing files in a
// directory this user may follow or write over.
#include "platform/posix/path_walk.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

} // namespace
} // namespace kestravo::test
