// The trace channel under load: 64 threads tracing at once into a queue that a slow reader
// drains, and into a queue that nobody reads. No call waits for the reader: a send that finds the
// queue full fails at once and the line stays pending. Every line that arrives holds the text of
// one thread only, in that thread's order.
#include "support/trace_reader.h"
#include "trace/debug_trace.h"
#include "trace/thread_number.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <map>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kThreads = 64;

// Waits until done() holds, at most `limit`.
template <typename Done> bool WaitUntil(Done done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Takes the lines of a queue on a thread of its own, pausing after each for as long as it is
// told, until Finish: then it takes what is left and stops.
class Collector {
public:
  Collector(TraceReader& reader, std::chrono::microseconds pause)
      : Worker([this, &reader, pause] {
          for (;;) {
            const bool finishing = Finishing.load();
            auto line = reader.Next(50ms);
            if (line) {
              Lines.push_back(std::move(*line));
              std::this_thread::sleep_for(pause);
            } else if (finishing) {
              break;
            }
          }
        }) {}

  std::vector<TraceReader::Line> Finish() {
    Finishing = true;
    Worker.join();
    return std::move(Lines);
  }

private:
  std::atomic<bool> Finishing{false};
  std::vector<TraceReader::Line> Lines;
  std::thread Worker;
};

// The pieces "Tnn Lmmm end" that a line is made of. A line may hold several pieces of its thread
// when earlier sends failed, the last one cut at the line's 101 characters.
struct Piece {
  int thread;
  int number;
};

testing::AssertionResult ParseLine(const std::string& text, std::vector<Piece>& pieces) {
  constexpr size_t kPiece = 12; // "T00 L000 end"
  for (size_t at = 0; at < text.size(); at += kPiece) {
    const std::string piece = text.substr(at, kPiece);
    int thread = -1;
    int number = -1;
    const bool whole = piece.size() == kPiece &&
                       std::sscanf(piece.c_str(), "T%2d L%3d", &thread, &number) == 2 &&
                       piece.compare(8, 4, " end") == 0;
    if (!whole) {
      // Only the last piece of a full line may be cut, and then only at the line's end.
      if (at + piece.size() != text.size() || text.size() != 101 ||
          std::sscanf(piece.c_str(), "T%2d", &thread) != 1)
        return testing::AssertionFailure() << "not a line of pieces: \"" << text << "\"";
    }
    if (!pieces.empty() && pieces.front().thread != thread)
      return testing::AssertionFailure() << "threads mixed in one line: \"" << text << "\"";
    pieces.push_back({thread, number});
  }
  return testing::AssertionSuccess();
}

// Checks each thread's pieces arrive in the order traced, each whole piece once at most.
void ExpectLinesOfOneThreadInOrder(const std::vector<TraceReader::Line>& lines,
                                   std::map<int, std::vector<int>>& numbers) {
  for (const auto& line : lines) {
    ASSERT_FALSE(line.Malformed) << line.Text;
    // The LF that a thread sends after a full line, which went out by itself, ends an empty one.
    if (line.Text.empty()) continue;
    std::vector<Piece> pieces;
    ASSERT_TRUE(ParseLine(line.Text, pieces));
    for (const Piece& piece : pieces) {
      if (piece.number < 0) continue; // the cut end of a full line
      std::vector<int>& seen = numbers[piece.thread];
      EXPECT_TRUE(seen.empty() || seen.back() < piece.number) << line.Text;
      seen.push_back(piece.number);
    }
  }
}

// Each writer sends kLines lines; a send that finds the queue full is tried again with a bare LF,
// which sends the same pending line. The reader takes a line every millisecond only, so the queue
// is full most of the time.
TEST(TraceLoad, SixtyFourThreadsAndASlowReader) {
  TraceReader reader(10);
  ASSERT_TRUE(reader.IsOpen());
  constexpr int kLines = 30;
  Collector slowReader(reader, 1ms);

  std::atomic<int> fullQueue{0};
  std::vector<int> traced(kThreads, 0);
  std::latch start(kThreads);
  std::vector<std::thread> writers;
  for (int id = 0; id < kThreads; ++id) {
    writers.emplace_back([&, id] {
      start.arrive_and_wait();
      if (DebugTrace("\v") == 0) return; // no number free: this thread traces nothing
      traced[id] = 1;
      for (int i = 0; i < kLines; ++i) {
        for (int result = DebugTrace("T%02d L%03d end\n", id, i); result == -4;
             result = DebugTrace("\n")) {
          fullQueue.fetch_add(1);
          std::this_thread::sleep_for(100us);
        }
      }
    });
  }
  for (auto& writer : writers)
    writer.join();
  const std::vector<TraceReader::Line> received = slowReader.Finish();

  std::map<int, std::vector<int>> numbers;
  ExpectLinesOfOneThreadInOrder(received, numbers);
  int tracing = 0;
  for (int id = 0; id < kThreads; ++id) {
    if (!traced[id]) continue;
    ++tracing;
    std::vector<int> all(kLines);
    for (int i = 0; i < kLines; ++i)
      all[i] = i;
    EXPECT_EQ(numbers[id], all) << "thread " << id;
  }
  EXPECT_GE(tracing, kTraceSlots - 2);
  EXPECT_EQ(received.size(), static_cast<size_t>(tracing * kLines));
  // Writers were told of the full queue rather than made to wait for the reader.
  EXPECT_GT(fullQueue.load(), 0);
}

// Nobody reads: after ten lines every send fails, and every call still returns at once. The text
// of a failed send stays pending and grows with the thread's next calls up to a full line; once
// the queue is read again, each thread's pending line arrives, holding that thread's text alone.
TEST(TraceLoad, SixtyFourThreadsIntoAFullQueueNeverWait) {
  TraceReader reader(10);
  ASSERT_TRUE(reader.IsOpen());
  constexpr int kLines = 50;
  std::atomic<int> finished{0};
  std::atomic<bool> readerBack{false};
  std::vector<int> traced(kThreads, 0);
  std::latch start(kThreads);
  std::vector<std::thread> writers;
  for (int id = 0; id < kThreads; ++id) {
    writers.emplace_back([&, id] {
      start.arrive_and_wait();
      if (DebugTrace("\v") != 0) {
        traced[id] = 1;
        for (int i = 0; i < kLines; ++i)
          DebugTrace("T%02d L%03d end\n", id, i);
      }
      finished.fetch_add(1);
      // Send what is pending once there is room again, so no text is left in the thread's record
      // for a later thread with the same number.
      while (!readerBack.load())
        std::this_thread::sleep_for(1ms);
      if (traced[id]) {
        while (DebugTrace("\n") == -4)
          std::this_thread::sleep_for(100us);
      }
    });
  }
  const bool allReturned = WaitUntil([&] { return finished.load() == kThreads; }, 60s);
  if (!allReturned) {
    // A thread waits on the queue; reading it lets the thread go, so the test can end.
    readerBack = true;
    while (finished.load() < kThreads)
      reader.Drain();
  }
  EXPECT_TRUE(allReturned) << "a trace call waited for the full queue";

  std::vector<TraceReader::Line> received = reader.Drain();
  EXPECT_EQ(received.size(), 10u);
  Collector drain(reader, 0us);
  readerBack = true;
  for (auto& writer : writers)
    writer.join();
  for (auto& line : drain.Finish())
    received.push_back(std::move(line));

  std::map<int, std::vector<int>> numbers;
  ExpectLinesOfOneThreadInOrder(received, numbers);
  for (int id = 0; id < kThreads; ++id) {
    if (!traced[id]) continue;
    ASSERT_FALSE(numbers[id].empty()) << "thread " << id << " sent nothing";
    // The first line a thread traced was sent, or is in the line sent last.
    EXPECT_EQ(numbers[id].front(), 0) << "thread " << id;
  }
}

} // namespace
