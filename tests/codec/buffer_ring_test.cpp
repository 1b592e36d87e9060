// The ring of buffers on its own, with the helper on either side: every buffer arrives whole and
// in order, page-aligned; a filler that finds the ring full goes on only once half of it is
// drained; closing wakes whoever waits on either side; buffers are allocated at their first turn.
#include "codec/buffer_ring.h"
#include "platform/posix/page_buffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr size_t kCapacity = 10000;

// Waits up to a few seconds for `done`; true once it holds.
template <class Condition> bool Eventually(Condition done) {
  for (int i = 0; i < 5000 && !done(); ++i)
    std::this_thread::sleep_for(1ms);
  return done();
}

// Fills a buffer with the bytes of `number`, as many as `size` says.
void Stamp(uint8_t* buffer, int64_t size, int number) {
  std::memset(buffer, number & 0xff, static_cast<size_t>(size));
}

int64_t SizeOf(int number) {
  return number % 3 == 0 ? int64_t{kCapacity} : 1 + number * 37 % kCapacity;
}

void ExpectStamped(const uint8_t* data, int64_t size, int number) {
  ASSERT_EQ(size, SizeOf(number)) << "buffer " << number;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % PageBuffer::PageSize(), 0u);
  for (int64_t i = 0; i < size; ++i)
    ASSERT_EQ(data[i], number & 0xff) << "buffer " << number << ", byte " << i;
}

constexpr int kRounds = 200; // many times round the ring

TEST(BufferRingTest, AHelperThatFillsHandsEveryBufferOverInOrder) {
  BufferRing ring(4, kCapacity);
  ASSERT_TRUE(ring.Start([&] {
    for (int number = 0; number < kRounds; ++number) {
      uint8_t* buffer = ring.Empty();
      ASSERT_NE(buffer, nullptr);
      Stamp(buffer, SizeOf(number), number);
      ASSERT_TRUE(ring.Fill(SizeOf(number)));
    }
  }));
  for (int number = 0; number < kRounds; ++number) {
    uint8_t* data = nullptr;
    int64_t size = 0;
    ASSERT_TRUE(ring.Full(data, size));
    ExpectStamped(data, size, number);
    ring.Drain();
  }
  EXPECT_TRUE(ring.WaitDrained());
  ring.Stop();
}

TEST(BufferRingTest, AHelperThatDrainsSeesEveryBufferInOrder) {
  BufferRing ring(3, kCapacity);
  std::atomic<int> drained{0};
  ASSERT_TRUE(ring.Start([&] {
    uint8_t* data = nullptr;
    int64_t size = 0;
    while (ring.Full(data, size)) {
      ExpectStamped(data, size, drained);
      ++drained;
      ring.Drain();
    }
  }));
  for (int number = 0; number < kRounds; ++number) {
    uint8_t* buffer = ring.Empty();
    ASSERT_NE(buffer, nullptr);
    Stamp(buffer, SizeOf(number), number);
    ASSERT_TRUE(ring.Fill(SizeOf(number)));
  }
  EXPECT_TRUE(ring.WaitDrained());
  EXPECT_EQ(drained, kRounds);
  ring.Stop();
}

// With four buffers: the filler fills all four, then waits; one drained is not enough, two are.
TEST(BufferRingTest, AFillerThatFindsTheRingFullWaitsUntilHalfIsDrained) {
  BufferRing ring(4, kCapacity);
  std::atomic<int> filled{0};
  ASSERT_TRUE(ring.Start([&] {
    while (uint8_t* buffer = ring.Empty()) {
      Stamp(buffer, 1, filled);
      if (!ring.Fill(1)) return;
      ++filled;
    }
  }));
  ASSERT_TRUE(Eventually([&] { return filled == 4; }));
  uint8_t* data = nullptr;
  int64_t size = 0;
  ASSERT_TRUE(ring.Full(data, size));
  EXPECT_EQ(data[0], 0);
  ring.Drain();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(filled, 4);
  ASSERT_TRUE(ring.Full(data, size));
  EXPECT_EQ(data[0], 1);
  ring.Drain();
  EXPECT_TRUE(Eventually([&] { return filled == 6; }));
  ring.Stop();
  EXPECT_EQ(filled, 6);
}

TEST(BufferRingTest, ClosingWakesAFillerOnAFullRingAndADrainerOnAnEmptyOne) {
  {
    BufferRing ring(2, kCapacity);
    for (int i = 0; i < 2; ++i) {
      ASSERT_NE(ring.Empty(), nullptr);
      ASSERT_TRUE(ring.Fill(1));
    }
    std::atomic<bool> woken{false};
    ASSERT_TRUE(ring.Start([&] {
      EXPECT_EQ(ring.Empty(), nullptr);
      woken = true;
    }));
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(woken);
    ring.Close();
    EXPECT_TRUE(Eventually([&] { return woken.load(); }));
    EXPECT_FALSE(ring.Fill(1));
    EXPECT_FALSE(ring.WaitDrained());
    ring.Stop();
  }
  {
    BufferRing ring(2, kCapacity);
    std::atomic<bool> woken{false};
    ASSERT_TRUE(ring.Start([&] {
      uint8_t* data = nullptr;
      int64_t size = 0;
      EXPECT_FALSE(ring.Full(data, size));
      woken = true;
    }));
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(woken);
    ring.Stop(); // closes, then waits for the helper
    EXPECT_TRUE(woken);
  }
}

// What was handed over and not drained is dropped when the ring closes: a drainer learns of no
// more buffers, though some were filled.
TEST(BufferRingTest, AClosedRingHandsNothingMoreOver) {
  BufferRing ring(4, kCapacity);
  ASSERT_NE(ring.Empty(), nullptr);
  ASSERT_TRUE(ring.Fill(5));
  ring.Close();
  uint8_t* data = nullptr;
  int64_t size = 0;
  EXPECT_FALSE(ring.Full(data, size));
  EXPECT_EQ(ring.Empty(), nullptr);
  EXPECT_TRUE(ring.Closed());
  EXPECT_FALSE(ring.OutOfMemory());
}

// Until Fill, Empty gives the same buffer again; each buffer is new memory at its first turn,
// and the ring's buffers come round again after the last.
TEST(BufferRingTest, BuffersComeRoundInTurn) {
  BufferRing ring(3, kCapacity);
  EXPECT_EQ(ring.Count(), 3);
  EXPECT_EQ(ring.Capacity(), kCapacity);
  std::vector<uint8_t*> seen;
  for (int i = 0; i < 6; ++i) {
    uint8_t* buffer = ring.Empty();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(ring.Empty(), buffer);
    seen.push_back(buffer);
    ASSERT_TRUE(ring.Fill(1));
    uint8_t* data = nullptr;
    int64_t size = 0;
    ASSERT_TRUE(ring.Full(data, size));
    EXPECT_EQ(data, buffer);
    ring.Drain();
  }
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
  EXPECT_NE(seen[0], seen[2]);
  EXPECT_EQ(seen[3], seen[0]);
  EXPECT_EQ(seen[5], seen[2]);
  EXPECT_TRUE(ring.AllocateAll());
}

} // namespace
