#include "mail/part_name.h"

#include <cstdint>

namespace kestravo::mail {
namespace {

// The characters that a name loses: control characters, the ones that change the direction of
// the text around them, and the ones that show as nothing, so that no name can pass for another.
bool IsDropped(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  if (c == 0x00AD || c == 0x034F || c == 0x061C || c == 0x115F || c == 0x1160 || c == 0x17B4 ||
      c == 0x17B5 || c == 0x3164 || c == 0xFEFF || c == 0xFFA0)
    return true;
  if (c >= 0x180B && c <= 0x180F) return true; // Mongolian selectors and vowel separator
  if (c >= 0x200B && c <= 0x200F) return true; // zero widths, LRM, RLM
  if (c >= 0x2028 && c <= 0x202E) return true; // line and paragraph separators, embeddings
  if (c >= 0x2060 && c <= 0x206F) return true; // word joiner, invisible operators, isolates
  if (c >= 0xFE00 && c <= 0xFE0F) return true; // variation selectors
  if (c >= 0xFFF9 && c <= 0xFFFB) return true; // interlinear annotation
  if (c >= 0x1D173 && c <= 0x1D17A) return true;
  if (c >= 0xE0000 && c <= 0xE0FFF) return true; // tags and variation selectors
  return false;
}

// Reads the UTF-8 character at text[at]; its length in `length`, 0 for a byte that begins no
// well-formed character.
char32_t DecodeCharacter(std::string_view text, size_t at, size_t& length) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[at + i]); };
  const uint8_t lead = byte(0);
  length = 0;
  size_t count = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 2;
    c = lead & 0x1F;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 3;
    c = lead & 0x0F;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 4;
    c = lead & 0x07;
    least = 0x10000;
  } else {
    return 0;
  }
  if (at + count > text.size()) return 0;
  for (size_t i = 1; i < count; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    c = c << 6 | (byte(i) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  length = count;
  return c;
}

// Where a cut at most `most` bytes into a UTF-8 text leaves whole characters.
size_t CharacterBoundary(std::string_view text, size_t most) {
  if (most >= text.size()) return text.size();
  while (most > 0 && (static_cast<uint8_t>(text[most]) & 0xC0) == 0x80)
    --most;
  return most;
}

// Where the suffix of a name begins (its last "."), or the name's size when it has none that fits.
size_t SuffixStart(std::string_view name) {
  const size_t dot = name.rfind('.');
  constexpr size_t kMostSuffix = 32;
  if (dot == std::string_view::npos || dot == 0 || name.size() - dot > kMostSuffix)
    return name.size();
  return dot;
}

} // namespace

std::string SafePartName(std::string_view given) {
  const size_t slash = given.find_last_of("/\\");
  if (slash != std::string_view::npos) given.remove_prefix(slash + 1);
  std::string name;
  for (size_t at = 0; at < given.size();) {
    size_t length = 0;
    const char32_t c = DecodeCharacter(given, at, length);
    if (length == 0) {
      name += '_';
      ++at;
      continue;
    }
    if (!IsDropped(c)) name.append(given.substr(at, length));
    at += length;
  }
  // What stays may still begin with dots (a hidden file, "..") or blanks, or end with blanks.
  const size_t first = name.find_first_not_of(". ");
  if (first == std::string::npos) return {};
  name.erase(0, first);
  name.erase(name.find_last_not_of(' ') + 1);
  if (name.size() <= kMostNameBytes) return name;
  const size_t suffix = SuffixStart(name);
  const std::string_view tail = std::string_view(name).substr(suffix);
  const size_t stem = CharacterBoundary(name, kMostNameBytes - tail.size());
  return name.substr(0, stem) + std::string(tail);
}

std::string NumberedPartName(size_t number, std::string_view suffix) {
  std::string name = "part-";
  name += std::to_string(number);
  if (!suffix.empty()) {
    name += '.';
    name += suffix;
  }
  return name;
}

std::string UnusedNames::Take(const std::string& name) {
  if (Taken.insert(name).second) return name;
  const size_t suffix = SuffixStart(name);
  size_t& number = NextNumber.try_emplace(name, 2).first->second;
  for (;; ++number) {
    std::string mark = "-";
    mark += std::to_string(number);
    const size_t stem = CharacterBoundary(name.substr(0, suffix),
                                          kMostNameBytes - mark.size() - (name.size() - suffix));
    std::string variant = name.substr(0, stem);
    variant += mark;
    variant += std::string_view(name).substr(suffix);
    if (Taken.insert(variant).second) return variant;
  }
}

} // namespace kestravo::mail
