#include "trace/trace_element.h"

#include <cstdlib>
#include <cstring>

const char* TraceQueueName() {
  const char* name = std::getenv("KESTRAVO_TRACE_QUEUE");
  return name != nullptr && name[0] != '\0' ? name : kDefaultTraceQueue;
}

std::string OwnTraceQueueName(const char* name, uid_t user) {
  return std::string(name) + "-" + std::to_string(user);
}

std::size_t EncodeTraceElement(std::int32_t time, bool bell, const char* text, std::size_t count,
                               char* out) {
  // Counting the terminator keeps the length at least 1, so an empty line can still carry the bell
  // in its sign; "abc" with a bell gives -4 in 12 bytes.
  const auto length = static_cast<std::int32_t>(count + 1);
  const std::int32_t signedLength = bell ? -length : length;
  std::memcpy(out, &time, sizeof time);
  std::memcpy(out + sizeof time, &signedLength, sizeof signedLength);
  std::memcpy(out + kTraceHeaderSize, text, count);
  out[kTraceHeaderSize + count] = '\0';
  return kTraceHeaderSize + count + 1;
}

bool DecodeTraceElement(const char* message, std::size_t size, TraceElement& element) {
  // The size test comes first, so size - 1 cannot wrap for an empty message.
  if (size <= kTraceHeaderSize || message[size - 1] != '\0') return false;
  std::int32_t time;
  std::int32_t signedLength;
  std::memcpy(&time, message, sizeof time);
  std::memcpy(&signedLength, message + sizeof time, sizeof signedLength);
  // Widened first, so that the most negative length cannot overflow when its sign is taken.
  const std::int64_t length = signedLength < 0 ? -std::int64_t{signedLength} : signedLength;
  if (length != static_cast<std::int64_t>(size - kTraceHeaderSize)) return false;
  element.Time = time;
  element.Bell = signedLength < 0;
  // Not a copy: the element is valid only as long as message's buffer.
  element.Text = message + kTraceHeaderSize;
  element.Length = static_cast<std::size_t>(length - 1);
  return true;
}
