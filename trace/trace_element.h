// One element of the trace queue as it travels: the time of the send, the signed length and the
// line's characters with a terminating zero, in native byte order. Shared by the channel that
// sends lines and the viewer that reads them; knows nothing of how lines are assembled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

inline constexpr int kTraceLineMax = 101; // characters of the longest line
inline constexpr std::size_t kTraceHeaderSize = 8;
inline constexpr std::size_t kTraceElementMax = kTraceHeaderSize + kTraceLineMax + 1;
inline constexpr char kDefaultTraceQueue[] = "/PRINTF32";

// The queue's name: $KESTRAVO_TRACE_QUEUE when it is set and not empty, otherwise /PRINTF32.
const char* TraceQueueName();

// The user's own queue beside the named one: the name followed by "-" and the user's id
// (/PRINTF32-1000). Queue names are one namespace for the whole machine, so a queue that another
// user made first (or left behind) would otherwise keep this user's viewer and lines out; the
// programs and the viewer take this one then.
std::string OwnTraceQueueName(const char* name, uid_t user);

struct TraceElement {
  std::int32_t Time = -1; // seconds since 1970-01-01 00:00 UTC, -1 when unknown
  bool Bell = false;      // the line held a BEL
  const char* Text = "";  // the characters, zero-terminated, inside the decoded message
  std::size_t Length = 0; // characters without the terminator
};

// Writes the element of count characters of text into out, which holds at least
// kTraceHeaderSize + count + 1 bytes, and returns its size.
std::size_t EncodeTraceElement(std::int32_t time, bool bell, const char* text, std::size_t count,
                               char* out);

// Reads one received message; false when it is not a well-formed element (a length that
// disagrees with the message's size, or no terminating zero).
bool DecodeTraceElement(const char* message, std::size_t size, TraceElement& element);
