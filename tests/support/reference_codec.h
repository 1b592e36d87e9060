// The oracle of the codec tests: Base64 encoding and decoding written straight from the
// algorithms, one byte at a time, with no buffers and no tables beyond the alphabet. Every kernel
// and every buffering scheme must give exactly what these give, byte for byte and position for
// position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace kestravo::test {

inline constexpr std::string_view kReferenceAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr std::string_view kReferenceUrlAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The value of the symbol c, -1 for every other byte.
inline int ReferenceSymbolValue(unsigned char c,
                                std::string_view alphabet = kReferenceAlphabet) {
  const size_t at = alphabet.find(static_cast<char>(c));
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// How encoded text is laid out: characters a line (0 for one line with no line end), the line
// end, the alphabet.
struct ReferenceLayout {
  size_t columns = 76;
  std::string_view lineEnd = "\r\n";
  std::string_view alphabet = kReferenceAlphabet;
};

// The text that encoding `file` gives when its length was measured as inputSize (the whole of it
// by default, and for a length measured as 0): groups of three bytes, four symbols each, "="
// padding, a line end after every line's last character and after a last, shorter line.
inline std::string ReferenceEncode(std::string_view file, uint64_t inputSize = UINT64_MAX,
                                   const ReferenceLayout& layout = {}) {
  if (inputSize == UINT64_MAX || inputSize == 0) inputSize = file.size();
  std::string text;
  size_t position = 0;
  bool endOfInput = false;
  size_t column = 1;
  auto columnStep = [&] {
    if (++column > layout.columns && layout.columns > 0) {
      text += layout.lineEnd;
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
      text += layout.alphabet[sextets[k]];
      columnStep();
    }
    for (int k = symbolCount; k < 4; ++k) {
      text += '=';
      columnStep();
    }
  }
  if (column > 1 && layout.columns > 0) text += layout.lineEnd;
  return text;
}

inline std::string ReferenceEncode(std::string_view file, const ReferenceLayout& layout) {
  return ReferenceEncode(file, UINT64_MAX, layout);
}

struct ReferenceDecoded {
  std::string bytes;
  uint64_t position = 0;     // the input bytes consumed
  uint64_t skipped = 0;      // bytes skipped that are no line end, blank, tab or "="
  uint64_t firstSkipped = 0; // the offset of the first of them
  bool loneSymbol = false;   // a group ended holding a single symbol
  uint64_t loneAt = 0;       // where the first such group began
  bool dataUri = false;      // the text began with the header of a data URI of Base64
  bool refused = false;      // the text began with a data URI header that is not of Base64
  std::string mediaType;     // the data URI's, in lower case
};

inline char ReferenceLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

inline bool ReferenceStartsWithLetters(std::string_view text, std::string_view lowerWord) {
  if (text.size() < lowerWord.size()) return false;
  for (size_t k = 0; k < lowerWord.size(); ++k)
    if (ReferenceLower(text[k]) != lowerWord[k]) return false;
  return true;
}

// Where a data URI's header begins and ends (its comma) when the text begins with one, after
// blanks and line ends: "data:" in any case, then up to a comma within 4096 bytes of its start
// and on its line. Sets dataUri, refused and mediaType; returns the header's first byte and its
// comma, or none.
inline std::pair<size_t, size_t> ReferenceDataUriHeader(std::string_view file,
                                                        ReferenceDecoded& result) {
  const size_t none = std::string_view::npos;
  const size_t start = file.find_first_not_of(" \t\r\n");
  if (start == none || !ReferenceStartsWithLetters(file.substr(start), "data:"))
    return {none, none};
  const size_t comma = file.find_first_of(",\r\n", start + 5);
  if (comma == none || comma - start >= 4096 || file[comma] != ',') {
    result.refused = true;
    return {none, none};
  }
  std::string fields(file.substr(start + 5, comma - start - 5));
  for (char& c : fields)
    c = ReferenceLower(c);
  if (fields.size() < 7 || fields.substr(fields.size() - 7) != ";base64") {
    result.refused = true;
    return {none, none};
  }
  fields.resize(fields.size() - 7);
  const std::string type = fields.substr(0, fields.find(';'));
  // type/subtype, each of printable characters other than blanks and separators
  constexpr std::string_view kSeparators = "()<>@,;:\\\"/[]?=";
  const auto token = [&](std::string_view part) {
    if (part.empty()) return false;
    for (const char c : part)
      if (c <= ' ' || c >= 127 || kSeparators.find(c) != std::string_view::npos) return false;
    return true;
  };
  const size_t slash = type.find('/');
  if (slash != std::string::npos && token(std::string_view(type).substr(0, slash)) &&
      token(std::string_view(type).substr(slash + 1)))
    result.mediaType = type;
  result.dataUri = true;
  return {start, comma};
}

// Decoding `file` whose length was measured as inputSize (the whole of it by default, and for a
// length measured as 0). Lines end at CR LF, CR or LF and may be of any length; the byte after a
// CR is taken only when it is an LF. A line is begun only before the length measured, and once
// begun is taken to its end. Symbols make groups of four across lines. An "=" after three symbols,
// or a second "=" after two symbols and an "=", with only line ends, blanks and tabs between, is
// padding: it ends the group, which then gives the bytes its symbols hold, as the last group
// does. Blanks and tabs are skipped; every other byte, any other "=" included, is skipped and
// counted. The header of a data URI at the start is passed over; one that is not of Base64
// refuses the text.
inline ReferenceDecoded ReferenceDecode(std::string_view file, uint64_t inputSize = UINT64_MAX,
                                        std::string_view alphabet = kReferenceAlphabet) {
  if (inputSize == UINT64_MAX || inputSize == 0) inputSize = file.size();
  ReferenceDecoded result;
  const auto [headerStart, headerComma] = ReferenceDataUriHeader(file, result);
  if (result.refused) return result;
  uint64_t& position = result.position;
  int values[4] = {0, 0, 0, 0};
  int count = 0;
  uint64_t groupAt = 0; // where the group begun began
  bool oneEqualsSign = false; // an "=" followed the two symbols of the group
  uint64_t equalsSignAt = 0;

  auto skip = [&](uint64_t at) {
    if (result.skipped++ == 0) result.firstSkipped = at;
  };
  // The "=" after two symbols was not padding after all.
  auto strayEqualsSign = [&] {
    if (oneEqualsSign) skip(equalsSignAt);
    oneEqualsSign = false;
  };

  // n symbols hold 6 n bits: n - 1 whole bytes.
  auto endGroup = [&] {
    if (count == 1 && !result.loneSymbol) {
      result.loneSymbol = true;
      result.loneAt = groupAt;
    }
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
      if (at >= headerStart && at <= headerComma) continue;
      if (c == '\r') {
        if (position < file.size() && file[position] == '\n') ++position;
        break;
      }
      if (c == '\n') break;
      const int value = ReferenceSymbolValue(static_cast<unsigned char>(c), alphabet);
      if (value >= 0) {
        strayEqualsSign();
        if (count == 0) groupAt = at;
        values[count++] = value;
        if (count == 4) endGroup();
      } else if (c == '=') {
        if (count == 3 || (count == 2 && oneEqualsSign)) {
          oneEqualsSign = false;
          endGroup();
        } else if (count == 2) {
          oneEqualsSign = true;
          equalsSignAt = at;
        } else {
          skip(at);
        }
      } else if (c != ' ' && c != '\t') {
        strayEqualsSign();
        skip(at);
      }
    }
  }
  strayEqualsSign();
  if (count > 0) endGroup();
  return result;
}

} // namespace kestravo::test
