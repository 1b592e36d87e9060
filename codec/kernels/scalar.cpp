// The scalar kernel: table lookups, no branch per byte. Encoding looks up two symbols for each
// 12 bits; decoding ORs four table entries per group, which also gathers a mark for any byte that
// is not a symbol, so a whole line is tested once.
#include "codec/kernels/kernel.h"

#include <array>
#include <cstring>

namespace kestravo::kernels {
namespace {

using SymbolPair = std::array<char, 2>;

// The two symbols of each 12-bit value, the higher six bits first.
constexpr std::array<SymbolPair, 4096> kPairs = [] {
  std::array<SymbolPair, 4096> pairs{};
  for (unsigned v = 0; v < 4096; ++v)
    pairs[v] = {kStandardAlphabet.Symbols[v >> 6], kStandardAlphabet.Symbols[v & 63]};
  return pairs;
}();

// Set in the decode tables for every byte that is not a symbol; above the 24 bits of a group.
constexpr std::uint32_t kNotSymbol = 0x80000000u;

// The value of a symbol in each of the four places of a group, already at its place's bits.
struct DecodeTables {
  std::array<std::uint32_t, 256> place[4];
};

constexpr DecodeTables kDecode = [] {
  DecodeTables tables{};
  for (auto& place : tables.place)
    place.fill(kNotSymbol);
  for (std::uint32_t v = 0; v < 64; ++v) {
    const auto c = static_cast<unsigned char>(kStandardAlphabet.Symbols[v]);
    tables.place[0][c] = v << 18;
    tables.place[1][c] = v << 12;
    tables.place[2][c] = v << 6;
    tables.place[3][c] = v;
  }
  return tables;
}();

inline void EncodeGroup(const std::uint8_t* in, std::uint8_t* out) {
  const std::uint32_t bits = std::uint32_t{in[0]} << 16 | std::uint32_t{in[1]} << 8 | in[2];
  std::memcpy(out, kPairs[bits >> 12].data(), 2);
  std::memcpy(out + 2, kPairs[bits & 0xfff].data(), 2);
}

// Writes the three bytes of a group whether or not it is clean; the result has kNotSymbol set
// when it is not.
inline std::uint32_t DecodeGroup(const std::uint8_t* in, std::uint8_t* out) {
  const std::uint32_t bits = kDecode.place[0][in[0]] | kDecode.place[1][in[1]] |
                             kDecode.place[2][in[2]] | kDecode.place[3][in[3]];
  out[0] = static_cast<std::uint8_t>(bits >> 16);
  out[1] = static_cast<std::uint8_t>(bits >> 8);
  out[2] = static_cast<std::uint8_t>(bits);
  return bits;
}

bool AlwaysSupported() {
  return true;
}

} // namespace

void ScalarEncodeLines(const std::uint8_t* in, std::size_t lines, std::uint8_t* out) {
  for (; lines > 0; --lines) {
    for (std::size_t group = 0; group < kBlockBytes / 3; ++group)
      EncodeGroup(in + 3 * group, out + 4 * group);
    out[kSymbolsPerLine] = '\r';
    out[kSymbolsPerLine + 1] = '\n';
    in += kBlockBytes;
    out += kLineBytes;
  }
}

std::size_t ScalarEncodeTail(const std::uint8_t* in, std::size_t size, std::uint8_t* out) {
  if (size == 0) return 0;
  std::uint8_t* next = out;
  for (; size >= 3; size -= 3, in += 3, next += 4)
    EncodeGroup(in, next);
  if (size > 0) {
    // The missing bytes count as zero bits; padding fills the group.
    const std::uint8_t last[3] = {in[0], size == 2 ? in[1] : std::uint8_t{0}, 0};
    EncodeGroup(last, next);
    next[3] = '=';
    if (size == 1) next[2] = '=';
    next += 4;
  }
  *next++ = '\r';
  *next++ = '\n';
  return static_cast<std::size_t>(next - out);
}

DecodeStep ScalarDecodeClean(const std::uint8_t* in, std::size_t size, std::uint8_t* out) {
  // This kernel skips nothing: it stops at the first group that is not clean.
  DecodeStep step{0, 0, 0, 0};

  // whole lines: 19 groups and CR LF, one test for the line
  while (size - step.consumed >= kLineBytes) {
    const std::uint8_t* line = in + step.consumed;
    if (line[kSymbolsPerLine] != '\r' || line[kSymbolsPerLine + 1] != '\n') break;
    std::uint32_t marks = 0;
    for (std::size_t group = 0; group < kSymbolsPerLine / 4; ++group)
      marks |= DecodeGroup(line + 4 * group, out + step.written + 3 * group);
    if (marks & kNotSymbol) break;
    step.consumed += kLineBytes;
    step.written += kBlockBytes;
  }

  // a run of symbols: four groups to a test, then single groups
  while (size - step.consumed >= 16) {
    const std::uint8_t* run = in + step.consumed;
    std::uint8_t* to = out + step.written;
    const std::uint32_t marks = DecodeGroup(run, to) | DecodeGroup(run + 4, to + 3) |
                                DecodeGroup(run + 8, to + 6) | DecodeGroup(run + 12, to + 9);
    if (marks & kNotSymbol) break;
    step.consumed += 16;
    step.written += 12;
  }
  while (size - step.consumed >= 4) {
    if (DecodeGroup(in + step.consumed, out + step.written) & kNotSymbol) break;
    step.consumed += 4;
    step.written += 3;
  }
  return step;
}

extern const Kernel kScalarKernel = {
    .Name = "scalar",
    .Supported = AlwaysSupported,
    .EncodeLines = ScalarEncodeLines,
    .EncodeTail = ScalarEncodeTail,
    .DecodeClean = ScalarDecodeClean,
};

} // namespace kestravo::kernels
