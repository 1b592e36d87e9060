// Page buffers start on a page boundary and hold whole pages, whatever size is asked for.
#include "platform/posix/page_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <unistd.h>
#include <utility>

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

TEST(PageBufferTest, MemoryThatCannotBeHadLeavesItEmpty) {
  const PageBuffer buffer(SIZE_MAX / 2);
  EXPECT_FALSE(buffer);
  EXPECT_EQ(buffer.Data(), nullptr);
  EXPECT_EQ(buffer.Size(), 0u);
}

} // namespace
} // namespace kestravo::test
