// The escapes that stand for bytes inside wrapped Base64: a backslash escape of a JSON or
// JavaScript string ("\n", "\/", "\u002B") and a percent escape of a URI ("%3D").
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravo::wrappers {

// A byte that no Base64 text holds, standing for what an escape gives that is no ASCII
// character: the decoder skips and counts it like any byte that is not Base64.
inline constexpr unsigned char kNotAscii = 0x80;

struct Escape {
  unsigned char Byte = 0;
  std::size_t Length = 0; // bytes of text it takes; 0 when the text ends before it does
};

// The backslash escape at the start of `text` (which begins with "\"). An escape of no known
// kind stands for kNotAscii, so that it is reported and never read as a symbol.
Escape ReadEscape(std::string_view text);

// The percent escape at the start of `text` (which begins with "%"): two hexadecimal digits
// give their byte; anything else leaves the "%" as it is (Length 1).
Escape ReadPercent(std::string_view text, bool whole);

} // namespace kestravo::wrappers
