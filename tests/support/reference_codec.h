// The oracle of the codec tests: Base64 encoding and decoding written straight from the
// algorithms, one byte at a time, with no buffers and no tables beyond the alphabet. Every kernel
// and every buffering scheme must give exactly what these give, byte for byte and position for
// position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestravo::test {

inline constexpr std::string_view kReferenceAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of the symbol c, -1 for every other byte.
inline int ReferenceSymbolValue(unsigned char c) {
  const size_t at = kReferenceAlphabet.find(static_cast<char>(c));
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The text that encoding `file` gives when its length was measured as inputSize (the whole of it
// by default, and for a length measured as 0): groups of three bytes, four symbols each, "="
// padding, a CR LF after every 76th character and after a last, shorter line.
inline std::string ReferenceEncode(std::string_view file, uint64_t inputSize = UINT64_MAX) {
  if (inputSize == UINT64_MAX || inputSize == 0) inputSize = file.size();
  std::string text;
  size_t position = 0;
  bool endOfInput = false;
  unsigned column = 1;
  auto columnStep = [&] {
    if (++column > 76) {
      text += "\r\n";
      column = 1;
    }
  };
  while (!endOfInput) {
    uint32_t accumulator = 0;
    int byteCount = 0;
    for (int place = 0; place < 3; ++place) {
      uint32_t value = 0;
      if (!endOfInput) {
        if (position < file.size()) {
          value = static_cast<unsigned char>(file[position++]);
          ++byteCount;
        } else {
          endOfInput = true;
        }
        if (position >= inputSize) endOfInput = true;
      }
      accumulator = accumulator * 256 + value;
    }
    int symbolCount = byteCount * 8 / 6;
    if (symbolCount * 6 < byteCount * 8) ++symbolCount;
    if (symbolCount == 0) continue;
    const uint32_t sextets[4] = {accumulator >> 18 & 63, accumulator >> 12 & 63,
                                 accumulator >> 6 & 63, accumulator & 63};
    for (int k = 0; k < symbolCount; ++k) {
      text += kReferenceAlphabet[sextets[k]];
      columnStep();
    }
    for (int k = symbolCount; k < 4; ++k) {
      text += '=';
      columnStep();
    }
  }
  if (column > 1) text += "\r\n";
  return text;
}

struct ReferenceDecoded {
  std::string bytes;
  uint64_t position;         // the input bytes consumed
  uint64_t skipped = 0;      // bytes skipped that are no line end, blank, tab or "="
  uint64_t firstSkipped = 0; // the offset of the first of them
  bool loneSymbol = false;   // a group ended holding a single symbol
};

// Decoding `file` whose length was measured as inputSize (the whole of it by default, and for a
// length measured as 0). Lines end at CR LF, CR or LF and may be of any length; the byte after a
// CR is taken only when it is an LF. A line is begun only before the length measured, and once
// begun is taken to its end. Symbols make groups of four across lines; an "=" ends the group in
// progress, which then gives the bytes its symbols hold, as the last group does; an "=" with no
// group in progress, blanks and tabs are skipped; every other byte is skipped and counted.
inline ReferenceDecoded ReferenceDecode(std::string_view file, uint64_t inputSize = UINT64_MAX) {
  if (inputSize == UINT64_MAX || inputSize == 0) inputSize = file.size();
  ReferenceDecoded result{{}, 0};
  uint64_t& position = result.position;
  int values[4] = {0, 0, 0, 0};
  int count = 0;

  // n symbols hold 6 n bits: n - 1 whole bytes.
  auto endGroup = [&] {
    if (count == 1) result.loneSymbol = true;
    for (int k = count; k < 4; ++k)
      values[k] = 0;
    const auto [a, b, c, d] = values;
    const char bytes[3] = {static_cast<char>(a * 4 + b / 16),
                           static_cast<char>((b % 16) * 16 + c / 4),
                           static_cast<char>((c % 4) * 64 + d)};
    for (int k = 0; k + 1 < count; ++k)
      result.bytes += bytes[k];
    count = 0;
  };

  while (position < inputSize && position < file.size()) {
    // one line
    while (position < file.size()) {
      const uint64_t at = position;
      const char c = file[position++];
      if (c == '\r') {
        if (position < file.size() && file[position] == '\n') ++position;
        break;
      }
      if (c == '\n') break;
      const int value = ReferenceSymbolValue(static_cast<unsigned char>(c));
      if (value >= 0) {
        values[count++] = value;
        if (count == 4) endGroup();
      } else if (c == '=') {
        if (count > 0) endGroup();
      } else if (c != ' ' && c != '\t') {
        if (result.skipped++ == 0) result.firstSkipped = at;
      }
    }
  }
  if (count > 0) endGroup();
  return result;
}

} // namespace kestravo::test
