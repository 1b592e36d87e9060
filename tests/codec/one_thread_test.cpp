// An input that fits in one block is read, converted and written on the thread that runs the
// conversion: starting a helper thread would cost more than the whole conversion of a small file.
#include "codec/b64file.h"
#include "support/conversion.h"
#include "support/reference_codec.h"
#include "support/syscall_fault.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <unistd.h>

namespace kestravo::test {
namespace {

std::mutex gLock;
std::set<pid_t> gThreads; // the threads that read or wrote through the seam

void Note() {
  std::lock_guard guard(gLock);
  gThreads.insert(gettid());
}

ssize_t NotedRead(int fd, void* buffer, size_t count) {
  Note();
  return sys::SystemCalls().read(fd, buffer, count);
}

ssize_t NotedWrite(int fd, const void* buffer, size_t count) {
  Note();
  return sys::SystemCalls().write(fd, buffer, count);
}

struct Case {
  const char* name;
  Way way;
  size_t bytes; // of binary input; the decode reads its Base64 text
  const char* prefix;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class OneThreadTest : public testing::TestWithParam<Case> {};

TEST_P(OneThreadTest, ASmallInputIsConvertedOnTheCallingThread) {
  const Case& c = GetParam();
  std::mt19937 random(5);
  const std::string bytes = RandomBytes(random, c.bytes);
  const std::string input = c.way == Way::Encode ? bytes : ReferenceEncode(bytes);
  TempDir dir;
  WriteFile(dir.Path("input"), input);
  B64File file(dir.Path("input").c_str());
  B64File::Options options;
  options.Prefix = c.prefix;
  file.SetOptions(options);
  gThreads.clear();
  {
    FaultScope faults;
    sys::Table().read = NotedRead;
    sys::Table().write = NotedWrite;
    ASSERT_EQ(file.Convert(c.way, dir.Path("output").c_str()), B64File::Outcome::Done);
  }
  EXPECT_EQ(gThreads, std::set<pid_t>{gettid()});
  if (c.way == Way::Encode)
    EXPECT_TRUE(SameBytes(ReadFile(dir.Path("output")), c.prefix + ReferenceEncode(bytes)));
  else
    EXPECT_TRUE(SameBytes(ReadFile(dir.Path("output")), bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, OneThreadTest,
    testing::Values(Case{"EncodeLessThanALine", Way::Encode, 40, ""},
                    Case{"EncodeSomeLines", Way::Encode, 4096, ""},
                    Case{"EncodeAWholeBlock", Way::Encode, B64File::kEncodeBlock, ""},
                    Case{"EncodeWithAPrefix", Way::Encode, 4096, "data:text/plain;base64,"},
                    Case{"DecodeAPartLastGroup", Way::Decode, 4097, ""},
                    // 6721 lines of 78 bytes: a block but for 50 bytes.
                    Case{"DecodeAlmostAWholeBlock", Way::Decode,
                         B64File::kDecodeBlock / 78 * 57, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestravo::test
