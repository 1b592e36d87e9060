/*
 * Receives raw trace messages into one shared buffer and turns each into a line before the next
 * receive overwrites it. Next, Drain and Take differ only in how long they wait, and all of them
 * remove what they return from the queue. Readers may be nested, since each puts back the variable
 * it found, but they must then be destroyed in reverse order of creation.
 */
#include "support/trace_reader.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace {
std::atomic<int> gQueueCount{0};
}

TraceReader::TraceReader(long maxMessages, long messageSize)
    : QueueName("/kestravo-test-" + std::to_string(getpid()) + "-" +
                std::to_string(gQueueCount.fetch_add(1))) {
  // Copied before the setenv below, which may invalidate the pointer getenv returned.
  if (const char* previous = std::getenv("KESTRAVO_TRACE_QUEUE")) PreviousName = previous;
  Reader.Create(QueueName.c_str(), messageSize, maxMessages);
  Buffer.resize(static_cast<std::size_t>(std::max(Reader.MessageSize(), messageSize)));
  setenv("KESTRAVO_TRACE_QUEUE", QueueName.c_str(), 1);
}

TraceReader::~TraceReader() {
  Reader.Close();
  MessageQueue::Unlink(QueueName.c_str());
  // An empty optional means the variable was unset, which differs from set but empty.
  if (PreviousName) {
    setenv("KESTRAVO_TRACE_QUEUE", PreviousName->c_str(), 1);
  } else {
    unsetenv("KESTRAVO_TRACE_QUEUE");
  }
}

TraceReader::Line TraceReader::Decode(std::size_t size) const {
  TraceElement element;
  if (!DecodeTraceElement(Buffer.data(), size, element)) {
    return Line{"malformed element of " + std::to_string(size) + " bytes", false, -1, true};
  }
  return Line{std::string(element.Text, element.Length), element.Bell, element.Time, false};
}

std::optional<TraceReader::Line> TraceReader::Next(std::chrono::milliseconds timeout) {
  // Fixed once, so that repeated interruptions cannot stretch the wait.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    std::size_t size = 0;
    const auto result = Reader.Receive(Buffer.data(), Buffer.size(), size, nullptr,
                                       static_cast<int>(std::max<long long>(left.count(), 0)));
    if (result == MessageQueue::ReceiveResult::Received) return Decode(size);
    // A signal meant for the test (a child that ended, say) does not end the wait early.
    if (result != MessageQueue::ReceiveResult::Interrupted) return std::nullopt;
  }
}

std::vector<TraceReader::Line> TraceReader::Drain() {
  std::vector<Line> lines;
  std::size_t size = 0;
  while (Reader.TryReceive(Buffer.data(), Buffer.size(), size)) {
    lines.push_back(Decode(size));
  }
  return lines;
}

std::vector<TraceReader::Line> TraceReader::Take(std::size_t count,
                                                 std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::vector<Line> lines;
  while (lines.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Each wait gets only what remains: with 2000 ms in all and 500 ms spent, Next gets at most
    // 1500. A zero timeout returns nothing, even if lines are waiting.
    if (left.count() <= 0) break;
    auto line = Next(left);
    if (!line) break;
    lines.push_back(std::move(*line));
  }
  return lines;
}
