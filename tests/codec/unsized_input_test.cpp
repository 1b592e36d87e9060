// Files that report a length of 0 and have content, as many files of /proc and /sys do: they are
// read to their end, in both directions, while an empty file stays empty.
#include "codec/b64file.h"
#include "support/conversion.h"
#include "support/syscall_fault.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kestravo::test {
namespace {

class UnsizedInputTest : public testing::TestWithParam<Way> {
protected:
  std::string Expected(std::string_view input) const {
    return GetParam() == Way::Encode ? ReferenceEncode(input) : ReferenceDecode(input).bytes;
  }

  TempDir Dir;
  const std::string Out = Dir.Path("output");
};

TEST_P(UnsizedInputTest, AFileOfProcIsReadToItsEnd) {
  for (const char* path : {"/proc/version", "/proc/self/cmdline"}) {
    SCOPED_TRACE(path);
    const std::string contents = ReadFile(path);
    ASSERT_FALSE(contents.empty());
    B64File file(path);
    // Its text, decoded by the model's rules, may end in a single symbol: the decode goes on
    // past that.
    file.SetOptions(ReferenceOptions());
    file.SetStrictness(B64File::Strictness::Forgiving);
    ASSERT_EQ(file.InputSize(), 0u) << "the file reports its length after all";
    ASSERT_EQ(file.Convert(GetParam(), Out.c_str()), B64File::Outcome::Done);
    EXPECT_TRUE(SameBytes(ReadFile(Out), Expected(contents)));
    EXPECT_EQ(file.Position(), contents.size());
    EXPECT_EQ(file.Percent(), 100);
  }
}

// A length of 0 for a file of several blocks, as a FUSE file system may report it.
TEST_P(UnsizedInputTest, AFileThatReportsNoLengthIsReadWhole) {
  std::mt19937 random(31);
  const std::string bytes = RandomBytes(random, 3 * B64File::kDecodeBlock + 7);
  const std::string input = GetParam() == Way::Encode ? bytes : ReferenceEncode(bytes);
  WriteFile(Dir.Path("input"), input);
  {
    FaultScope faults;
    sys::Table().fstat = [](int fd, struct stat* info) {
      const int result = sys::SystemCalls().fstat(fd, info);
      if (result == 0 && S_ISREG(info->st_mode)) info->st_size = 0;
      return result;
    };
    B64File file(Dir.Path("input").c_str());
    EXPECT_EQ(file.Percent(), 0);
    ASSERT_EQ(file.Convert(GetParam(), Out.c_str()), B64File::Outcome::Done);
    EXPECT_EQ(file.Percent(), 100);
  }
  EXPECT_TRUE(SameBytes(ReadFile(Out), Expected(input)));
}

TEST_P(UnsizedInputTest, AnEmptyFileStaysEmpty) {
  WriteFile(Dir.Path("input"), "");
  B64File file(Dir.Path("input").c_str());
  ASSERT_EQ(file.Convert(GetParam(), Out.c_str()), B64File::Outcome::Done);
  EXPECT_EQ(ReadFile(Out), "");
  EXPECT_EQ(file.Position(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothWays, UnsizedInputTest, testing::Values(Way::Encode, Way::Decode),
                         [](const auto& info) { return std::string(WayName(info.param)); });

} // namespace
} // namespace kestravo::test
