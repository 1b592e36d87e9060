// A replaced file keeps its owner and group where the writer may give them (root may), as well as
// its permission bits. Where the writer may not, the new file is the writer's, and then it never
// keeps a set-user-ID or set-group-ID bit: that would lend the writer's rights to whoever runs it.
#include "platform/files/output_file.h"
#include "reliability/child.h"
#include "support/temp_dir.h"
#include "support/test_name.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace kestravo::test {
namespace {

constexpr uid_t kUserA = 61011;
constexpr uid_t kUserB = 61012;
constexpr gid_t kGroupOfNoOne = 61019;

struct OwnerCase {
  const char* name;
  uid_t writer;
  uid_t owner; // of the old file
  gid_t group;
  mode_t mode;
  // What the new file must be.
  uid_t newOwner;
  gid_t newGroup;
  mode_t newMode;
};

const OwnerCase kOwnerCases[] = {
    {"root keeps a user's set-uid program that user's", 0, kUserA, kUserA, 04755, kUserA, kUserA,
     04755},
    {"root keeps a user's private file readable by that user", 0, kUserA, kUserA, 0600, kUserA,
     kUserA, 0600},
    {"root keeps a set-gid file's group", 0, kUserA, kGroupOfNoOne, 02755, kUserA, kGroupOfNoOne,
     02755},
    {"a user replacing another's set-id file loses both bits", kUserA, kUserB, kUserB, 06777,
     kUserA, kUserA, 0777},
    {"a user's own set-uid file stays set-uid", kUserA, kUserA, kUserA, 04755, kUserA, kUserA,
     04755},
    {"a group the user is not in is lost with the set-gid bit", kUserA, kUserA, kGroupOfNoOne,
     06775, kUserA, kUserA, 04775},
};

void PrintTo(const OwnerCase& row, std::ostream* out) {
  *out << row.name;
}

class OutputOwnerTest : public testing::TestWithParam<OwnerCase> {};

TEST_P(OutputOwnerTest, ReplacedFileKeepsWhatTheWriterMayKeep) {
  const OwnerCase& row = GetParam();
  TempDir dir;
  // The writer's own directory, where no one else could have put the file.
  ASSERT_EQ(chown(dir.Path("").c_str(), row.writer, row.writer), 0);
  chmod(dir.Path("").c_str(), 0755);
  const std::string target = dir.Path("program");
  WriteFile(target, "old");
  ASSERT_EQ(chown(target.c_str(), row.owner, row.group), 0);
  ASSERT_EQ(chmod(target.c_str(), row.mode), 0);

  KESTRAVO_EXPECT_CHILD(RunAsUser(row.writer, [&]() -> std::string {
    TOutputFile file;
    if (!file.Open(target.c_str())) return "open: " + std::to_string(file.Error());
    if (!file.Write("new", 3) || file.Close() != TOutputFile::CloseResult::Closed)
      return "close: " + std::to_string(file.Error());
    return {};
  }));
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(info.st_uid, row.newOwner);
  EXPECT_EQ(info.st_gid, row.newGroup);
  EXPECT_EQ(info.st_mode & 07777, row.newMode) << std::oct << (info.st_mode & 07777);
}

INSTANTIATE_TEST_SUITE_P(EveryOwner, OutputOwnerTest, testing::ValuesIn(kOwnerCases),
                         [](const auto& info) { return TestNameOf(info.param.name); });

// Another user may leave a file or a FIFO under a name in a directory that they could change (/tmp,
// one that a group or everyone may write, one of theirs in such a one) and wait for someone to
// write there: the new file would be given the planter's owner and bits, and so be theirs to read.
// Such a file is not written over unless it is the writer's own or root's, whether or not the
// system is configured to refuse it.
struct PlantedFile {
  const char* name;
  bool inTmp; // in /tmp itself, else in a directory of the test's own
  mode_t directoryMode;
  uid_t directoryOwner;
  bool fifo;
  uid_t owner; // of the planted file
  uid_t writer;
  bool converted;
};

const PlantedFile kPlantedFiles[] = {
    {"another user's file in tmp, root writes", true, 0, 0, false, kUserA, 0, false},
    {"another user's file, root writes", false, 01777, 0, false, kUserA, 0, false},
    {"another user's file, a third user writes", false, 01777, 0, false, kUserA, kUserB, false},
    {"another user's file where the group may write", false, 01770, 0, false, kUserA, 0, false},
    {"another user's FIFO, root writes", false, 01777, 0, true, kUserA, 0, false},
    {"another user's file in their directory, not sticky", false, 0755, kUserA, false, kUserA, 0,
     true},
    {"another user's file in a directory not sticky", false, 0777, 0, false, kUserA, 0, false},
    {"the directory owner's file, the owner another user", false, 01777, kUserA, false, kUserA, 0,
     false},
    {"another user's file where only root may write", false, 0755, 0, false, kUserA, 0, true},
    {"sticky directory only its owner may write", false, 01755, 0, false, kUserA, 0, true},
    {"root's own file in tmp", true, 0, 0, false, 0, 0, true},
    {"the writer's own file", false, 01777, 0, false, kUserA, kUserA, true},
};

void PrintTo(const PlantedFile& row, std::ostream* out) {
  *out << row.name;
}

class PlantedFileTest : public testing::TestWithParam<PlantedFile> {};

TEST_P(PlantedFileTest, WrittenOverOnlyWhereNoOtherUserCouldHavePlantedIt) {
  const PlantedFile& row = GetParam();
  TempDir dir;
  chmod(dir.Path("").c_str(), 0755);
  const std::string shared = row.inTmp ? "/tmp" : dir.Path("shared");
  if (!row.inTmp) {
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chown(shared.c_str(), row.directoryOwner, row.directoryOwner), 0);
    ASSERT_EQ(chmod(shared.c_str(), row.directoryMode), 0);
  }
  struct stat tmp {};
  ASSERT_EQ(stat(shared.c_str(), &tmp), 0);
  if (row.inTmp && (tmp.st_mode & 01002) != 01002) GTEST_SKIP() << "/tmp is not sticky";
  const std::string target = shared + "/planted-" + std::to_string(getpid()) + ".bin";
  if (row.fifo) {
    ASSERT_EQ(mkfifo(target.c_str(), 0666), 0);
  } else {
    WriteFile(target, "planted");
  }
  ASSERT_EQ(chown(target.c_str(), row.owner, row.owner), 0);
  ASSERT_EQ(chmod(target.c_str(), 0666), 0);

  KESTRAVO_EXPECT_CHILD(RunAsUser(row.writer, [&]() -> std::string {
    TOutputFile file;
    const bool opened = file.Open(target.c_str());
    if (!row.converted) {
      if (opened) return "opened";
      return file.Error() == EACCES ? "" : "error " + std::to_string(file.Error());
    }
    if (!opened) return "open: " + std::to_string(file.Error());
    if (!file.Write("new", 3) || file.Close() != TOutputFile::CloseResult::Closed)
      return "close: " + std::to_string(file.Error());
    return {};
  }));
  struct stat info {};
  ASSERT_EQ(lstat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, row.owner);
  EXPECT_EQ(info.st_mode & 07777, 0666u) << std::oct << (info.st_mode & 07777);
  if (row.fifo) {
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
  } else {
    EXPECT_EQ(ReadFile(target), row.converted ? "new" : "planted");
  }
  unlink(target.c_str());
  if (!row.inTmp) {
    EXPECT_TRUE(std::filesystem::is_empty(shared));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryOwner, PlantedFileTest, testing::ValuesIn(kPlantedFiles),
                         [](const auto& info) { return TestNameOf(info.param.name); });

} // namespace
} // namespace kestravo::test
