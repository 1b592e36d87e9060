#include "trace/debug_trace.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "platform/posix/message_queue.h"
#include "trace/thread_number.h"
#include "trace/trace_line.h"

namespace {

constexpr int kFormatBuffer = 320;
constexpr int kFormatMax = 300; // characters of one call that are taken in
constexpr int kTabStop = 5;
constexpr int kQueueFailure = -1;
constexpr int kFormatFailure = -1000; // added to the formatter's negative result

static_assert(kTraceLineMax + 1 < static_cast<int>(sizeof(TraceLine{}.Text)));

// One record per thread number. They live as long as the process, so a thread that gets the
// number of a thread that has ended continues that thread's pending line.
TraceLine TraceLines[kTraceSlots];

} // namespace

int FlushTraceLine(TraceLine& line, MessageQueue& queue) {
  line.Text[line.HighMark + 1] = '\0';
  // The element's time field has 32 bits; past 2038 it wraps, as the field's readers expect.
  const std::time_t now = std::time(nullptr);
  const std::int32_t time =
      now == static_cast<std::time_t>(-1) ? -1 : static_cast<std::int32_t>(now);
  char element[kTraceElementMax];
  const std::size_t size = EncodeTraceElement(time, line.Bell != 0, line.Text,
                                              static_cast<std::size_t>(line.HighMark + 1), element);
  if (!queue.Send(element, size)) return -4;
  line.Column = 0;
  line.HighMark = -1;
  line.Bell = 0;
  line.Text[0] = '\0';
  return 0;
}

int DebugTrace(const char* format, ...) {
  // Opened at every call, so that a viewer started or ended while the program runs is seen at
  // once, and closed when the call returns.
  MessageQueue queue;
  switch (queue.OpenForSending(TraceQueueName())) {
  case MessageQueue::OpenResult::Opened:
    break;
  case MessageQueue::OpenResult::NoQueue:
    return 0;
  case MessageQueue::OpenResult::NotOurs:
  case MessageQueue::OpenResult::Exposed:
  case MessageQueue::OpenResult::Failed:
    return kQueueFailure;
  }

  const int number = TraceThreadNumber();
  if (number == 0) return 0;
  TraceLine& line = TraceLines[number];

  char text[kFormatBuffer];
  va_list arguments;
  va_start(arguments, format);
  int count = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (count < 0) return count + kFormatFailure;
  count = std::min(count, kFormatMax);

  // A full line whose send failed earlier goes out before anything else is taken in: the
  // record has no room for a 102nd character.
  if (line.Column >= kTraceLineMax) {
    if (const int result = FlushTraceLine(line, queue); result != 0) return result;
  }

  for (int i = 0; i < count; ++i) {
    const char c = text[i];
    switch (c) {
    case '\a':
      line.Bell = 1;
      break;
    case '\b':
      // Back by one, but never onto column 0 from further right; at column 0 it stays.
      if (line.Column > 1) --line.Column;
      break;
    case '\t': {
      const int target = std::min(line.Column + kTabStop - line.Column % kTabStop, kTraceLineMax);
      for (; line.Column < target; ++line.Column) {
        // Positions already written keep their characters; only new ones become spaces.
        if (line.Column > line.HighMark) {
          line.Text[line.Column] = ' ';
          line.HighMark = line.Column;
        }
      }
      break;
    }
    case '\n':
    case '\f':
      if (const int result = FlushTraceLine(line, queue); result != 0) return result;
      break;
    case '\v':
    case '\0':
      // A zero byte (from "%c") is dropped like VT: the line holds no zero before its end.
      break;
    case '\r':
      line.Column = 0;
      break;
    default:
      line.Text[line.Column] = c;
      line.HighMark = std::max(line.HighMark, line.Column);
      ++line.Column;
      break;
    }
    if (line.Column >= kTraceLineMax) {
      if (const int result = FlushTraceLine(line, queue); result != 0) return result;
    }
  }
  return count;
}
