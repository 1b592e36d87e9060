// A replaced file keeps its owner and group where the writer may give them (root may), as well as
// its permission bits. Where the writer may not, the new file is the writer's, and then it never
// keeps a set-user-ID or set-group-ID bit: that would lend the writer's rights to whoever runs it.
#include "platform/posix/file.h"
#include "reliability/child.h"
#include "support/temp_dir.h"
#include "support/test_name.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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
  chmod(dir.Path("").c_str(), 0777);
  const std::string target = dir.Path("program");
  WriteFile(target, "old");
  ASSERT_EQ(chown(target.c_str(), row.owner, row.group), 0);
  ASSERT_EQ(chmod(target.c_str(), row.mode), 0);

  KESTRAVO_EXPECT_CHILD(RunAsUser(row.writer, [&]() -> std::string {
    TOutputFile file;
    if (!file.Open(target.c_str())) return "open: " + std::to_string(file.Error());
    if (!file.Write("new", 3) || file.Close() != 1) return "close: " + std::to_string(file.Error());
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

} // namespace
} // namespace kestravo::test
