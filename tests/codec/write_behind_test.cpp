// Outputs of several buffers, whose writes go on a helper thread: a write that fails there fails
// the conversion as a failure on the worker's own thread would, and the old file stays.
#include "codec/b64file.h"
#include "platform/posix/thread.h"
#include "support/conversion.h"
#include "support/reference_codec.h"
#include "support/syscall_fault.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kestravo::test {
namespace {

class WriteBehindTest : public testing::TestWithParam<Way> {
protected:
  // Input for some twenty blocks in either direction: more buffers than the writer's ring holds,
  // so the ring goes round more than once.
  std::string Input() const {
    std::mt19937 random(31);
    const std::string bytes = RandomBytes(random, 20 * B64File::kEncodeBlock + 1000);
    return GetParam() == Way::Encode ? bytes : ReferenceEncode(bytes);
  }

  TempDir Dir;
  const std::string In = Dir.Path("input");
  const std::string Out = Dir.Path("output");
};

TEST_P(WriteBehindTest, WritesEveryBufferInOrder) {
  const std::string input = Input();
  const Converted converted = Convert(Dir, GetParam(), input, kernels::ActiveKernel());
  ASSERT_EQ(converted.code, B64File::Outcome::Done);
  EXPECT_EQ(converted.done, 1);
  EXPECT_TRUE(converted.output ==
              (GetParam() == Way::Encode ? ReferenceEncode(input) : ReferenceDecode(input).bytes));
  EXPECT_EQ(converted.position, input.size());
}

// A disk slower than the converting: the worker fills the whole ring and waits for the helper
// to write half of it, again and again; every byte still arrives, in order.
TEST_P(WriteBehindTest, ASlowDiskMakesTheWorkerWaitAndLosesNothing) {
  const std::string input = Input();
  FaultScope faults;
  sys::Table().write = [](int fd, const void* buffer, size_t count) -> ssize_t {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return sys::SystemCalls().write(fd, buffer, count);
  };
  const Converted converted = Convert(Dir, GetParam(), input, kernels::ActiveKernel());
  ASSERT_EQ(converted.code, B64File::Outcome::Done);
  EXPECT_TRUE(converted.output ==
              (GetParam() == Way::Encode ? ReferenceEncode(input) : ReferenceDecode(input).bytes));
}

// The disk fills up in the first buffer, in a later one, and in the last.
TEST_P(WriteBehindTest, AFailedWriteFailsTheConversionAndKeepsTheOldFile) {
  const std::string input = Input();
  const size_t output = GetParam() == Way::Encode ? ReferenceEncode(input).size()
                                                  : ReferenceDecode(input).bytes.size();
  for (size_t room : {size_t{1000}, output / 2, output - 10}) {
    SCOPED_TRACE(testing::Message() << "room for " << room << " bytes");
    WriteFile(In, input);
    WriteFile(Out, "the old file");
    FaultScope faults;
    faults.FillDiskAfter(room);
    B64File file(In.c_str());
    EXPECT_EQ(RunConversion(file, GetParam(), Out), B64File::Outcome::OutputNotWritten);
    EXPECT_EQ(DoneFlag(file, GetParam()), 1);
    EXPECT_EQ(file.ErrorNumber(), ENOSPC);
    EXPECT_EQ(ReadFile(Out), "the old file");
    EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"input", "output"}));
  }
}

INSTANTIATE_TEST_SUITE_P(BothWays, WriteBehindTest, testing::Values(Way::Encode, Way::Decode),
                         [](const testing::TestParamInfo<Way>& info) {
                           return std::string(WayName(info.param));
                         });

} // namespace
} // namespace kestravo::test
