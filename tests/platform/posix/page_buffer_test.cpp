// Page buffers start on a page boundary and hold whole pages, whatever size is asked for.
#include "platform/posix/page_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kestravo::test {
namespace {

TEST(PageBufferTest, HoldsWholeAlignedPages) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  ASSERT_EQ(PageBuffer::PageSize(), page);
  const struct {
    size_t asked;
    size_t held;
  } cases[] = {{0, page}, {1, page}, {page - 1, page}, {page, page}, {page + 1, 2 * page},
               {(1 << 19) + 16, (1 << 19) + page}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    const PageBuffer buffer(c.asked);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.Data()) % page, 0u);
    EXPECT_EQ(buffer.Size(), c.held);
    EXPECT_EQ(PageBuffer::WholePages(c.asked), c.asked == 0 ? 0 : c.held);
  }
}

TEST(PageBufferTest, AMoveHandsTheMemoryOver) {
  PageBuffer first(100);
  uint8_t* const memory = first.Data();
  PageBuffer second(std::move(first));
  EXPECT_FALSE(first);
  EXPECT_EQ(second.Data(), memory);
  PageBuffer third;
  third = std::move(second);
  EXPECT_FALSE(second);
  EXPECT_EQ(third.Data(), memory);
}

// A size too large to round up to whole pages, and one that no memory holds (which sanitizer
// builds refuse to ask for: their allocator stops the program instead).
TEST(PageBufferTest, MemoryThatCannotBeHadLeavesItEmpty) {
  std::vector<size_t> sizes = {SIZE_MAX, SIZE_MAX - 10};
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  sizes.push_back(SIZE_MAX / 2);
#endif
  for (size_t size : sizes) {
    SCOPED_TRACE(size);
    const PageBuffer buffer(size);
    EXPECT_FALSE(buffer);
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Size(), 0u);
  }
}

} // namespace
} // namespace kestravo::test
