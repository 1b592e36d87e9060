// The pending line of one tracing thread and the send of a finished line. Used by DebugTrace;
// a line record is touched only by the thread that holds its slot.
#pragma once

#include <cstdint>

#include "platform/posix/message_queue.h"
#include "trace/trace_element.h"

struct TraceLine {
  std::int32_t Column = 0;    // where the next character goes
  std::int32_t HighMark = -1; // highest position written since the last send; -1: empty line
  std::int32_t Bell = 0;      // 1 once a BEL was met in the pending line
  char Text[104] = {};        // the pending line, positions 0 to HighMark
};

// Sends the pending line as one element into queue and empties the record: 0. When the queue
// refuses it (full, or its messages too small) the record stays as it was, so the next send
// repeats the line with whatever was added since: -4.
int FlushTraceLine(TraceLine& line, MessageQueue& queue);
