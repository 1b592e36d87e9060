#include "trace/debug_trace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <latch>
#include <map>
#include <thread>
#include <vector>

#include "support/trace_reader.h"
#include "trace/thread_number.h"

namespace {

// A VT is taken in (the call returns 1) but changes no record, so threads can find out whether
// they hold a number without leaving text behind.
int ProbeNumber() { return DebugTrace("\v"); }

TEST(TraceThreadNumbers, OnlyFiftyFourThreadsTraceAtOnce) {
  TraceReader reader;
  ASSERT_EQ(ProbeNumber(), 1);  // this thread holds one number too
  constexpr int kThreads = 60;
  std::latch allProbed(kThreads);
  std::vector<int> results(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      results[i] = ProbeNumber();
      allProbed.arrive_and_wait();  // nobody gives a number back before all have asked
    });
  }
  for (auto& thread : threads) thread.join();
  int traced = 0;
  for (int result : results) {
    EXPECT_TRUE(result == 0 || result == 1) << result;
    traced += result;
  }
  EXPECT_EQ(traced, kTraceSlots - 2);

  // The numbers were given back when the threads ended.
  int later = -1;
  std::thread([&] { later = ProbeNumber(); }).join();
  EXPECT_EQ(later, 1);
  EXPECT_TRUE(reader.Drain().empty());
}

// 64 threads trace their lines in three calls each, into a queue that fills up while a reader
// drains it. A send that finds the queue full is repeated with a bare LF, which sends the same
// pending line again. Every line must arrive whole, in its thread's order, mixed with no other.
TEST(TraceThreads, SixtyFourThreadsNeverMixTheirLines) {
  TraceReader reader(10);
  constexpr int kThreads = 64;
  constexpr int kLines = 100;

  std::atomic<bool> writersDone{false};
  std::vector<TraceReader::Line> received;
  std::thread drain([&] {
    for (;;) {
      const bool done = writersDone.load();
      auto line = reader.Next(std::chrono::milliseconds(50));
      if (line) {
        received.push_back(std::move(*line));
      } else if (done) {
        break;
      }
    }
  });

  std::vector<int> traced(kThreads, 0);
  std::vector<std::thread> writers;
  std::latch start(kThreads);
  for (int id = 0; id < kThreads; ++id) {
    writers.emplace_back([&, id] {
      start.arrive_and_wait();
      if (DebugTrace("T%02d ", id) == 0) return;  // no number free: this thread traces nothing
      traced[id] = 1;
      for (int i = 0; i < kLines; ++i) {
        if (i > 0) DebugTrace("T%02d ", id);
        DebugTrace("L%03d", i);
        for (int result = DebugTrace(" end\n"); result == -4; result = DebugTrace("\n")) {
          std::this_thread::yield();
        }
      }
    });
  }
  for (auto& writer : writers) writer.join();
  writersDone = true;
  drain.join();

  std::map<int, int> nextLine;
  for (const auto& line : received) {
    int id = -1;
    int number = -1;
    int consumed = 0;
    ASSERT_EQ(std::sscanf(line.Text.c_str(), "T%2d L%3d end%n", &id, &number, &consumed), 2)
        << line.Text;
    ASSERT_EQ(static_cast<std::size_t>(consumed), line.Text.size()) << line.Text;
    ASSERT_TRUE(id >= 0 && id < kThreads && traced[id]) << line.Text;
    EXPECT_EQ(number, nextLine[id]++) << line.Text;
  }
  int tracing = 0;
  for (int id = 0; id < kThreads; ++id) {
    if (!traced[id]) continue;
    ++tracing;
    EXPECT_EQ(nextLine[id], kLines) << "thread " << id;
  }
  EXPECT_GE(tracing, kTraceSlots - 2);
  EXPECT_EQ(received.size(), static_cast<std::size_t>(tracing * kLines));
}

}  // namespace
