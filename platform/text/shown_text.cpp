#include "platform/text/shown_text.h"

#include <cstdio>

namespace kestravo {
namespace {

// The length of the UTF-8 sequence that starts at text, 0 when none starts there.
std::size_t Utf8SequenceLength(const unsigned char* text, std::size_t left) {
  const unsigned char lead = text[0];
  std::size_t length = 0;
  unsigned char low = 0x80; // the range of the second byte, narrower after some leads
  unsigned char high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  }
  if (length == 0 || length > left || text[1] < low || text[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (text[i] < 0x80 || text[i] > 0xbf) return 0;
  return length;
}

void AppendEscaped(std::string& shown, unsigned char c) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\x%02x", c);
  shown += escape;
}

// Whether the UTF-8 sequence at text is a C1 control, or one of the characters that reorder the
// text around them or show as nothing.
bool ActsInstead(const unsigned char* text, std::size_t sequence) {
  if (sequence == 2)
    return (text[0] == 0xc2 && text[1] <= 0x9f) || (text[0] == 0xd8 && text[1] == 0x9c);
  if (sequence != 3) return false;
  if (text[0] == 0xef) return text[1] == 0xbb && text[2] == 0xbf;
  if (text[0] != 0xe2) return false;
  return (text[1] == 0x80 && text[2] >= 0xaa && text[2] <= 0xae) ||
         (text[1] == 0x81 && text[2] >= 0xa6 && text[2] <= 0xa9) ||
         (text[1] == 0x80 && (text[2] == 0x8b || text[2] == 0x8e || text[2] == 0x8f));
}

} // namespace

std::string ShownText(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t length = text.size();
  std::string shown;
  shown.reserve(length);
  for (std::size_t i = 0; i < length;) {
    const unsigned char c = bytes[i];
    const std::size_t sequence = c >= 0x80 ? Utf8SequenceLength(bytes + i, length - i) : 0;
    if (sequence > 0) {
      if (ActsInstead(bytes + i, sequence)) {
        for (std::size_t k = 0; k < sequence; ++k)
          AppendEscaped(shown, bytes[i + k]);
      } else {
        shown.append(text.data() + i, sequence);
      }
      i += sequence;
      continue;
    }
    // A C1 control stands as a single byte too (0x9b is CSI to a terminal that takes 8-bit
    // controls); other bytes that start no UTF-8 sequence act on nothing and are kept.
    if (c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f))
      AppendEscaped(shown, c);
    else
      shown += static_cast<char>(c);
    ++i;
  }
  return shown;
}

} // namespace kestravo
