// Every buffer that a conversion hands the system to read into or write from starts on a page
// boundary, and every read asks for whole pages unless it asks for exactly the rest of the input:
// on some processors the system's copy into memory that is not aligned runs several times slower.
// Inputs of one block and of many (read ahead and written behind on helper threads), read whole or
// a little at a time, both ways.
#include "codec/b64file.h"
#include "platform/posix/page_buffer.h"
#include "support/conversion.h"
#include "support/reference_codec.h"
#include "support/syscall_fault.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace kestravo::test {
namespace {

struct Call {
  uintptr_t buffer;
  size_t count;
};

// The calls that went through the seam while a test ran; reads give at most gReadMost bytes.
std::mutex gLock;
std::vector<Call> gReads;
std::vector<Call> gWrites;
size_t gReadMost = SIZE_MAX;

ssize_t RecordedRead(int fd, void* buffer, size_t count) {
  {
    std::lock_guard guard(gLock);
    gReads.push_back({reinterpret_cast<uintptr_t>(buffer), count});
  }
  return sys::SystemCalls().read(fd, buffer, std::min(count, gReadMost));
}

ssize_t RecordedWrite(int fd, const void* buffer, size_t count) {
  {
    std::lock_guard guard(gLock);
    gWrites.push_back({reinterpret_cast<uintptr_t>(buffer), count});
  }
  return sys::SystemCalls().write(fd, buffer, count);
}

struct Case {
  const char* name;
  Way way;
  size_t bytes;   // of binary input; the decode reads its Base64 text
  size_t readMost; // what one read delivers at most
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class PageAlignedIoTest : public testing::TestWithParam<Case> {};

TEST_P(PageAlignedIoTest, EveryReadAndWriteUsesWholePageAlignedBuffers) {
  const Case& c = GetParam();
  std::mt19937 random(7);
  const std::string bytes = RandomBytes(random, c.bytes);
  const std::string input = c.way == Way::Encode ? bytes : ReferenceEncode(bytes);
  TempDir dir;
  gReads.clear();
  gWrites.clear();
  gReadMost = c.readMost;
  Converted converted;
  {
    FaultScope faults;
    sys::Table().read = RecordedRead;
    sys::Table().write = RecordedWrite;
    converted = Convert(dir, c.way, input, kernels::ActiveKernel());
  }
  ASSERT_EQ(converted.code, B64File::Outcome::Done);
  ASSERT_TRUE(SameBytes(converted.output, c.way == Way::Encode ? ReferenceEncode(bytes) : bytes));

  const size_t page = PageBuffer::PageSize();
  ASSERT_FALSE(gReads.empty());
  ASSERT_FALSE(gWrites.empty());
  size_t offset = 0; // where each read starts; the reads never overlap in time
  for (const Call& read : gReads) {
    EXPECT_EQ(read.buffer % page, 0u) << "a read at input offset " << offset;
    EXPECT_TRUE(read.count % page == 0 || offset + read.count == input.size())
        << "a read of " << read.count << " bytes at input offset " << offset;
    offset += std::min({read.count, c.readMost, input.size() - offset});
  }
  for (const Call& write : gWrites)
    EXPECT_EQ(write.buffer % page, 0u) << "a write of " << write.count << " bytes";
}

constexpr size_t kMany = 5 * B64File::kEncodeBlock + 1001;

INSTANTIATE_TEST_SUITE_P(
    Conversions, PageAlignedIoTest,
    testing::Values(Case{"EncodeOneBlock", Way::Encode, 1000, SIZE_MAX},
                    Case{"DecodeOneBlock", Way::Decode, 1000, SIZE_MAX},
                    Case{"EncodeManyBlocks", Way::Encode, kMany, SIZE_MAX},
                    Case{"DecodeManyBlocks", Way::Decode, kMany, SIZE_MAX},
                    // Reads that end inside a line leave part of it for the next.
                    Case{"EncodeShortReads", Way::Encode, kMany, 100000},
                    Case{"DecodeShortReads", Way::Decode, kMany, 100000}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestravo::test
