#include "support/trace_reader.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
std::atomic<int> gQueueCount{0};
}

TraceReader::TraceReader(long maxMessages, long messageSize)
    : QueueName("/kestravo-test-" + std::to_string(getpid()) + "-" +
                std::to_string(gQueueCount.fetch_add(1))) {
  if (const char* previous = std::getenv("KESTRAVO_TRACE_QUEUE")) PreviousName = previous;
  if (!Reader.Create(QueueName.c_str(), messageSize, maxMessages)) {
    ADD_FAILURE() << "cannot create " << QueueName << ": " << std::strerror(Reader.Error());
  }
  Buffer.resize(static_cast<std::size_t>(std::max(Reader.MessageSize(), messageSize)));
  setenv("KESTRAVO_TRACE_QUEUE", QueueName.c_str(), 1);
}

TraceReader::~TraceReader() {
  Reader.Close();
  MessageQueue::Unlink(QueueName.c_str());
  if (PreviousName) {
    setenv("KESTRAVO_TRACE_QUEUE", PreviousName->c_str(), 1);
  } else {
    unsetenv("KESTRAVO_TRACE_QUEUE");
  }
}

std::optional<TraceReader::Line> TraceReader::Decode(std::size_t size) {
  TraceElement element;
  if (!DecodeTraceElement(Buffer.data(), size, element)) {
    ADD_FAILURE() << "malformed trace element of " << size << " bytes";
    return std::nullopt;
  }
  return Line{std::string(element.Text, element.Length), element.Bell, element.Time};
}

std::optional<TraceReader::Line> TraceReader::Next(std::chrono::milliseconds timeout) {
  std::size_t size = 0;
  const auto result = Reader.Receive(Buffer.data(), Buffer.size(), size, nullptr,
                                     static_cast<int>(timeout.count()));
  if (result != MessageQueue::ReceiveResult::Received) return std::nullopt;
  return Decode(size);
}

std::vector<TraceReader::Line> TraceReader::Drain() {
  std::vector<Line> lines;
  std::size_t size = 0;
  while (Reader.TryReceive(Buffer.data(), Buffer.size(), size)) {
    if (auto line = Decode(size)) lines.push_back(std::move(*line));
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
    if (left.count() <= 0) break;
    auto line = Next(left);
    if (!line) break;
    lines.push_back(std::move(*line));
  }
  return lines;
}
