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
// by default): groups of three bytes, four symbols each, "=" padding, a CR LF after every 76th
// character and after a last, shorter line.
inline std::string ReferenceEncode(std::string_view file, uint64_t inputSize = UINT64_MAX) {
  if (inputSize == UINT64_MAX) inputSize = file.size();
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
  uint64_t position; // the input bytes consumed
};

// Decoding `file` whose length was measured as inputSize (the whole of it by default). Lines end
// at CR LF, CR or LF and may be of any length; the byte after a CR is taken only when it is an LF.
// Every byte that is not a symbol is skipped. The end of the input is tested only when a line is
// used up and more symbols are wanted, and a read that delivers no byte ends the input.
inline ReferenceDecoded ReferenceDecode(std::string_view file, uint64_t inputSize = UINT64_MAX) {
  if (inputSize == UINT64_MAX) inputSize = file.size();
  ReferenceDecoded result{{}, 0};
  uint64_t& position = result.position;
  bool readFailed = false;
  std::string line;
  size_t index = 0;

  auto readLine = [&] {
    line.clear();
    for (;;) {
      if (position >= file.size()) {
        readFailed = true;
        return;
      }
      const char c = file[position++];
      if (c == '\r') {
        if (position < file.size() && file[position] == '\n') ++position;
        return;
      }
      if (c == '\n') return;
      line += c;
    }
  };

  bool endOfInput = false;
  while (!endOfInput) {
    int values[4] = {0, 0, 0, 0};
    int place = 0;
    int bitCount = 0;
    while (place < 4) {
      while (!endOfInput && index >= line.size()) {
        if (!readFailed && position < inputSize) {
          readLine();
          index = 0;
        } else {
          endOfInput = true;
        }
      }
      if (endOfInput) {
        values[place++] = 0;
      } else {
        const int value = ReferenceSymbolValue(static_cast<unsigned char>(line[index++]));
        if (value >= 0) {
          values[place++] = value;
          bitCount += 6;
        }
      }
    }
    const auto [a, b, c, d] = values;
    if (bitCount >= 8) {
      result.bytes += static_cast<char>(a * 4 + b / 16);
      bitCount -= 8;
    }
    if (bitCount >= 8) {
      result.bytes += static_cast<char>((b % 16) * 16 + c / 4);
      bitCount -= 8;
    }
    if (bitCount >= 8) result.bytes += static_cast<char>((c % 4) * 64 + d);
  }
  return result;
}

} // namespace kestravo::test
