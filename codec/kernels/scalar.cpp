// The scalar kernel: table lookups, no branch per byte. Encoding looks up two symbols for each
// 12 bits; decoding ORs four table entries per group, which also gathers a mark for any byte that
// is not a symbol, so a whole line is tested once.
#include "codec/kernels/kernel.h"

#include <array>
#include <cstring>

namespace kestravo::kernels {
namespace {

using SymbolPair = std::array<char, 2>;
using PairTable = std::array<SymbolPair, 4096>;

// The two symbols of each 12-bit value, the higher six bits first.
constexpr PairTable PairsOf(const AlphabetTable& alphabet) {
  PairTable pairs{};
  for (unsigned v = 0; v < 4096; ++v)
    pairs[v] = {alphabet.Symbols[v >> 6], alphabet.Symbols[v & 63]};
  return pairs;
}

constexpr PairTable kStandardPairs = PairsOf(kStandardAlphabet);
constexpr PairTable kUrlPairs = PairsOf(kUrlAlphabet);

const PairTable& PairsFor(Alphabet alphabet) {
  return alphabet == Alphabet::Url ? kUrlPairs : kStandardPairs;
}

// Set in the decode tables for every byte that is not a symbol; above the 24 bits of a group.
constexpr std::uint32_t kNotSymbol = 0x80000000u;

// The value of a symbol in each of the four places of a group, already at its place's bits.
struct DecodeTables {
  std::array<std::uint32_t, 256> place[4];
};

constexpr DecodeTables DecodeTablesOf(const AlphabetTable& alphabet) {
  DecodeTables tables{};
  for (auto& place : tables.place)
    place.fill(kNotSymbol);
  for (std::uint32_t v = 0; v < 64; ++v) {
    const auto c = static_cast<unsigned char>(alphabet.Symbols[v]);
    tables.place[0][c] = v << 18;
    tables.place[1][c] = v << 12;
    tables.place[2][c] = v << 6;
    tables.place[3][c] = v;
  }
  return tables;
}

constexpr DecodeTables kStandardDecode = DecodeTablesOf(kStandardAlphabet);
constexpr DecodeTables kUrlDecode = DecodeTablesOf(kUrlAlphabet);

inline void EncodeGroup(const PairTable& pairs, const std::uint8_t* in, std::uint8_t* out) {
  const std::uint32_t bits = std::uint32_t{in[0]} << 16 | std::uint32_t{in[1]} << 8 | in[2];
  std::memcpy(out, pairs[bits >> 12].data(), 2);
  std::memcpy(out + 2, pairs[bits & 0xfff].data(), 2);
}

// Writes the three bytes of a group whether or not it is clean; the result has kNotSymbol set
// when it is not.
inline std::uint32_t DecodeGroup(const DecodeTables& decode, const std::uint8_t* in,
                                 std::uint8_t* out) {
  const std::uint32_t bits = decode.place[0][in[0]] | decode.place[1][in[1]] |
                             decode.place[2][in[2]] | decode.place[3][in[3]];
  out[0] = static_cast<std::uint8_t>(bits >> 16);
  out[1] = static_cast<std::uint8_t>(bits >> 8);
  out[2] = static_cast<std::uint8_t>(bits);
  return bits;
}

bool AlwaysSupported() {
  return true;
}

} // namespace

void ScalarEncodeGroups(const std::uint8_t* in, std::size_t groups, std::uint8_t* out,
                        Alphabet alphabet) {
  const PairTable& pairs = PairsFor(alphabet);
  for (; groups > 0; --groups, in += 3, out += 4)
    EncodeGroup(pairs, in, out);
}

namespace {

void EncodeLines(const std::uint8_t* in, std::size_t lines, std::size_t groupsPerLine,
                 std::uint8_t* out, Alphabet alphabet, LineEnd end) {
  for (; lines > 0; --lines, in += 3 * groupsPerLine) {
    ScalarEncodeGroups(in, groupsPerLine, out, alphabet);
    out += 4 * groupsPerLine;
    if (end == LineEnd::CrLf) *out++ = '\r';
    *out++ = '\n';
  }
}

} // namespace

DecodeStep ScalarDecodeClean(const std::uint8_t* in, std::size_t size, std::uint8_t* out,
                             Alphabet alphabet) {
  const DecodeTables& decode = alphabet == Alphabet::Url ? kUrlDecode : kStandardDecode;
  // This kernel skips nothing: it stops at the first group that is not clean.
  DecodeStep step{0, 0, 0, 0};

  // whole lines: 19 groups and CR LF, one test for the line
  while (size - step.consumed >= kLineBytes) {
    const std::uint8_t* line = in + step.consumed;
    if (line[kSymbolsPerLine] != '\r' || line[kSymbolsPerLine + 1] != '\n') break;
    std::uint32_t marks = 0;
    for (std::size_t group = 0; group < kSymbolsPerLine / 4; ++group)
      marks |= DecodeGroup(decode, line + 4 * group, out + step.written + 3 * group);
    if (marks & kNotSymbol) break;
    step.consumed += kLineBytes;
    step.written += kBlockBytes;
  }

  // a run of symbols: four groups to a test, then single groups
  while (size - step.consumed >= 16) {
    const std::uint8_t* run = in + step.consumed;
    std::uint8_t* to = out + step.written;
    const std::uint32_t marks =
        DecodeGroup(decode, run, to) | DecodeGroup(decode, run + 4, to + 3) |
        DecodeGroup(decode, run + 8, to + 6) | DecodeGroup(decode, run + 12, to + 9);
    if (marks & kNotSymbol) break;
    step.consumed += 16;
    step.written += 12;
  }
  while (size - step.consumed >= 4) {
    if (DecodeGroup(decode, in + step.consumed, out + step.written) & kNotSymbol) break;
    step.consumed += 4;
    step.written += 3;
  }
  return step;
}

extern const Kernel kScalarKernel = {
    .Name = "scalar",
    .Supported = AlwaysSupported,
    .EncodeGroups = ScalarEncodeGroups,
    .EncodeLines = EncodeLines,
    .DecodeClean = ScalarDecodeClean,
};

} // namespace kestravo::kernels
