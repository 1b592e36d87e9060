#include "codec/wrappers/escapes.h"

namespace kestravo::wrappers {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

} // namespace

Escape ReadEscape(std::string_view text) {
  if (text.size() < 2) return {};
  switch (text[1]) {
  case 'n':
    return {'\n', 2};
  case 'r':
    return {'\r', 2};
  case 't':
    return {'\t', 2};
  case '/':
  case '"':
  case '\'':
  case '\\':
    return {static_cast<unsigned char>(text[1]), 2};
  case 'u': {
    if (text.size() < 6) return {};
    unsigned point = 0;
    for (std::size_t i = 2; i < 6; ++i) {
      const int digit = HexValue(text[i]);
      if (digit < 0) return {kNotAscii, 2};
      point = point << 4 | static_cast<unsigned>(digit);
    }
    return {point < 0x80 ? static_cast<unsigned char>(point) : kNotAscii, 6};
  }
  default:
    return {kNotAscii, 2};
  }
}

Escape ReadPercent(std::string_view text, bool whole) {
  if (text.size() < 3 && !whole) {
    for (std::size_t i = 1; i < text.size(); ++i)
      if (HexValue(text[i]) < 0) return {'%', 1};
    return {};
  }
  const int high = text.size() > 1 ? HexValue(text[1]) : -1;
  const int low = text.size() > 2 ? HexValue(text[2]) : -1;
  if (high < 0 || low < 0) return {'%', 1};
  return {static_cast<unsigned char>(high << 4 | low), 3};
}

} // namespace kestravo::wrappers
