// Inputs of several blocks, which a decode reads ahead on a helper thread: a read that fails
// there fails the conversion as a failure on the worker's own thread would, after the blocks
// read before it, and the old file stays; reads that give less than a block are read on the
// worker's thread, and every byte still arrives. Encoding reads on the worker's thread, with the
// same outcomes.
#include "codec/b64file.h"
#include "support/conversion.h"
#include "support/reference_codec.h"
#include "support/syscall_fault.h"

#include <gtest/gtest.h>

#include <atomic>

namespace kestravo::test {
namespace {

class ReadAheadTest : public testing::TestWithParam<Way> {
protected:
  std::string Input() const {
    std::mt19937 random(41);
    const std::string bytes = RandomBytes(random, 12 * B64File::kEncodeBlock + 500);
    return GetParam() == Way::Encode ? bytes : ReferenceEncode(bytes);
  }

  TempDir Dir;
  const std::string In = Dir.Path("input");
  const std::string Out = Dir.Path("output");
};

std::atomic<int> gReadsLeft{0};

// Reads go through until gReadsLeft are done, then fail with EIO.
ssize_t ReadThenFail(int fd, void* buffer, size_t count) {
  if (gReadsLeft.fetch_sub(1) <= 0) {
    errno = EIO;
    return -1;
  }
  return sys::SystemCalls().read(fd, buffer, count);
}

// The first read is the worker's own, the later ones the helper's.
TEST_P(ReadAheadTest, AReadThatFailsFailsTheConversionAndKeepsTheOldFile) {
  const std::string input = Input();
  for (int good : {0, 1, 4}) {
    SCOPED_TRACE(testing::Message() << good << " reads before the failure");
    WriteFile(In, input);
    WriteFile(Out, "the old file");
    FaultScope faults;
    gReadsLeft = good;
    sys::Table().read = ReadThenFail;
    B64File file(In.c_str());
    EXPECT_EQ(RunConversion(file, GetParam(), Out), B64File::Outcome::InputNotRead);
    EXPECT_EQ(DoneFlag(file, GetParam()), 1);
    EXPECT_EQ(file.ErrorNumber(), EIO);
    EXPECT_EQ(file.FailureText(), "Cannot read " + In + ": Input/output error");
    EXPECT_LT(file.Position(), input.size());
    EXPECT_EQ(ReadFile(Out), "the old file");
    EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"input", "output"}));
  }
}

TEST_P(ReadAheadTest, ShortReadsLoseNothing) {
  const std::string input = Input();
  FaultScope faults;
  faults.ShortReads(100000);
  const Converted converted = Convert(Dir, GetParam(), input, kernels::ActiveKernel());
  ASSERT_EQ(converted.code, B64File::Outcome::Done);
  EXPECT_TRUE(converted.output ==
              (GetParam() == Way::Encode ? ReferenceEncode(input) : ReferenceDecode(input).bytes));
  EXPECT_EQ(converted.position, input.size());
}

INSTANTIATE_TEST_SUITE_P(BothWays, ReadAheadTest, testing::Values(Way::Encode, Way::Decode),
                         [](const auto& info) { return std::string(WayName(info.param)); });

} // namespace
} // namespace kestravo::test
