// The reading end of the trace channel for tests: creates a queue of a name no other test uses,
// points KESTRAVO_TRACE_QUEUE at it for this process (and the programs it starts), and hands
// back the lines that arrive. The queue is removed and the variable restored on destruction.
// It needs no test framework: GoogleTest and Qt Test executables both use it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/message_queue.h"
#include "trace/trace_element.h"

class TraceReader {
 public:
  struct Line {
    std::string Text;
    bool Bell = false;
    std::int32_t Time = -1;
    bool Malformed = false;  // the message was no well-formed element; Text says its size
  };

  // Size and count of the queue's messages; the system caps the count for unprivileged users.
  explicit TraceReader(long maxMessages = 10, long messageSize = static_cast<long>(kTraceElementMax));
  ~TraceReader();
  TraceReader(const TraceReader&) = delete;
  TraceReader& operator=(const TraceReader&) = delete;

  bool IsOpen() const { return Reader.IsOpen(); }  // false: Error() of Queue() tells why
  const std::string& Name() const { return QueueName; }
  MessageQueue& Queue() { return Reader; }

  // The next line, waiting at most timeout; nothing when none came.
  std::optional<Line> Next(std::chrono::milliseconds timeout = std::chrono::seconds(5));

  // Every line that waits now, without waiting for more.
  std::vector<Line> Drain();

  // Lines until count have arrived or timeout has passed since the call.
  std::vector<Line> Take(std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  Line Decode(std::size_t size) const;

  std::string QueueName;
  std::optional<std::string> PreviousName;
  MessageQueue Reader;
  std::vector<char> Buffer;
};
