// AVX2 kernels: 24 bytes become 32 symbols with one shuffle, two multiplies and a table of
// offsets; 32 symbols are checked and turned back into values with nibble tables, then packed
// with two multiply-adds; a stray byte or a line end among them is cut out with a second load one
// or two bytes on, so a group runs on across a line end of any line length.
// The instruction set is named on each function, so this file builds and links into a program
// that runs on any x86-64 processor.
#include "codec/kernels/kernel.h"

#include <immintrin.h>

#include <array>
#include <bit>
#include <cstring>

#define KESTRAVO_AVX2 [[gnu::target("avx2"), gnu::always_inline]] inline

namespace kestravo::kernels {
namespace {

template <Alphabet A> constexpr const AlphabetTable& kAlphabetTable = TableOf(A);

// ---- encode ----

// Bytes p[0..11] into the low lane and p[12..23] into the high lane.
KESTRAVO_AVX2 __m256i LoadGroupPairs(const std::uint8_t* p) {
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// Each group of three bytes b0 b1 b2, already spread into a 32-bit word as b1 b0 b2 b1, becomes
// its four sextets, one a byte, the first in the lowest byte.
KESTRAVO_AVX2 __m256i Sextets(__m256i spread) {
  const __m256i first = _mm256_and_si256(spread, _mm256_set1_epi32(0x0fc0fc00));
  const __m256i firstShifted = _mm256_mulhi_epu16(first, _mm256_set1_epi32(0x04000040));
  const __m256i second = _mm256_and_si256(spread, _mm256_set1_epi32(0x003f03f0));
  const __m256i secondShifted = _mm256_mullo_epi16(second, _mm256_set1_epi32(0x01000010));
  return _mm256_or_si256(firstShifted, secondShifted);
}

// Sextets to symbols: each value range (A-Z, a-z, 0-9, and the two last symbols) is one offset
// from a small table.
template <Alphabet A> KESTRAVO_AVX2 __m256i Symbols(__m256i sextets) {
  constexpr char kLast[2] = {kAlphabetTable<A>.Symbols[62], kAlphabetTable<A>.Symbols[63]};
  __m256i range = _mm256_subs_epu8(sextets, _mm256_set1_epi8(51));
  const __m256i upper = _mm256_cmpgt_epi8(_mm256_set1_epi8(26), sextets);
  range = _mm256_or_si256(range, _mm256_and_si256(upper, _mm256_set1_epi8(13)));
  const __m256i offsets = _mm256_setr_epi8(
      'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
      '0' - 52, '0' - 52, kLast[0] - 62, kLast[1] - 63, 'A', 0, 0, 'a' - 26, '0' - 52, '0' - 52,
      '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
      kLast[0] - 62, kLast[1] - 63, 'A', 0, 0);
  return _mm256_add_epi8(sextets, _mm256_shuffle_epi8(offsets, range));
}

// 24 bytes, laid out by LoadGroupPairs, to 32 symbols.
template <Alphabet A> KESTRAVO_AVX2 __m256i EncodeGroups(__m256i pairs) {
  const __m256i spread = _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10, 1, 0,
                                          2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
  return Symbols<A>(Sextets(_mm256_shuffle_epi8(pairs, spread)));
}

// The last 9 bytes of a block (in[48..56]) to 12 symbols, then the line end, in the low 13 or 14
// bytes.
template <Alphabet A, LineEnd E> KESTRAVO_AVX2 __m128i EncodeLineTail(const std::uint8_t* in) {
  // load 16 ending at the block's last byte: in[41..56]
  const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 41));
  const __m128i spread = _mm_setr_epi8(8, 7, 9, 8, 11, 10, 12, 11, 14, 13, 15, 14, -1, -1, -1, -1);
  const __m256i sextets = Sextets(_mm256_zextsi128_si256(_mm_shuffle_epi8(tail, spread)));
  const __m128i symbols = _mm256_castsi256_si128(Symbols<A>(sextets));
  if constexpr (E == LineEnd::CrLf) {
    return _mm_blend_epi16(
        symbols, _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '\r', '\n', 0, 0), 0x40);
  } else {
    return _mm_insert_epi8(symbols, '\n', 12);
  }
}

// One block to one line of 76: the first 64 symbols, then the tail with its line end.
enum class LineStore { kOverlapNext, kExact };

template <Alphabet A, LineEnd E>
KESTRAVO_AVX2 void EncodeLine(const std::uint8_t* in, std::uint8_t* out, LineStore store) {
  // loads: in[0..27], in[24..51], in[41..56]; all inside the 57-byte block
  const __m256i first = EncodeGroups<A>(LoadGroupPairs(in));
  const __m256i second = EncodeGroups<A>(LoadGroupPairs(in + 24));
  const __m128i tail = EncodeLineTail<A, E>(in);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), first);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), second);
  if (store == LineStore::kOverlapNext) {
    // store 16: the bytes past the line are rewritten by the next line
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 64), tail);
  } else {
    // store 8 + 4 + the line end: exactly to the end of the line
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 64), tail);
    const std::uint32_t middle = static_cast<std::uint32_t>(_mm_extract_epi32(tail, 2));
    std::memcpy(out + 72, &middle, sizeof middle);
    if constexpr (E == LineEnd::CrLf) {
      const std::uint16_t last = static_cast<std::uint16_t>(_mm_extract_epi16(tail, 6));
      std::memcpy(out + 76, &last, sizeof last);
    } else {
      out[76] = '\n';
    }
  }
}

// Whole groups to symbols, 24 bytes a step while 28 may be loaded (in + readable is the end of
// what may be read), the rest a group at a time; writes exactly 4 * groups symbols.
template <Alphabet A>
KESTRAVO_AVX2 std::uint8_t* EncodeRun(const std::uint8_t* in, std::size_t groups,
                                      std::uint8_t* out, std::size_t readable) {
  // loads: in[0..27] while 28 bytes may be read; stores: 32 symbols for 8 groups
  for (; groups >= 8 && readable >= 28; groups -= 8, readable -= 24, in += 24, out += 32)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), EncodeGroups<A>(LoadGroupPairs(in)));
  ScalarEncodeGroups(in, groups, out, A);
  return out + 4 * groups;
}

// ---- decode ----

// Values of 32 symbols; `invalid` gets a non-zero byte wherever the text holds no symbol. The
// two nibble tables give each byte a set of classes that can only meet for a non-symbol.
template <Alphabet A> KESTRAVO_AVX2 __m256i Values(__m256i text, __m256i& invalid) {
  const __m256i nibbleMask = _mm256_set1_epi8(0x0f);
  const __m256i high = _mm256_and_si256(_mm256_srli_epi32(text, 4), nibbleMask);
  const __m256i low = _mm256_and_si256(text, nibbleMask);
  if constexpr (A == Alphabet::Url) {
    const __m256i lowClasses = _mm256_setr_epi8(
        0x0b, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x07, 0x37, 0x37, 0x35, 0x37,
        0x27, 0x0b, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x07, 0x37, 0x37, 0x35,
        0x37, 0x27);
    const __m256i highClasses = _mm256_setr_epi8(
        0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x08, 0x20, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
        0x01, 0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x08, 0x20, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
        0x01, 0x01);
    // offset by high nibble; "_" shares its nibble with "P" to "Z" and is told apart by index 15
    const __m256i offsets =
        _mm256_setr_epi8(0, 0, 17, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, -32, 0, 0, 17, 4,
                         -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, -32);
    invalid = _mm256_and_si256(_mm256_shuffle_epi8(lowClasses, low),
                               _mm256_shuffle_epi8(highClasses, high));
    const __m256i underscore = _mm256_and_si256(_mm256_cmpeq_epi8(text, _mm256_set1_epi8('_')),
                                                _mm256_set1_epi8(10));
    return _mm256_add_epi8(text, _mm256_shuffle_epi8(offsets, _mm256_add_epi8(underscore, high)));
  } else {
    const __m256i lowClasses = _mm256_setr_epi8(
        0x0b, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x07, 0x15, 0x17, 0x17, 0x17,
        0x15, 0x0b, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x07, 0x15, 0x17, 0x17,
        0x17, 0x15);
    const __m256i highClasses = _mm256_setr_epi8(
        0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x08, 0x10, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
        0x01, 0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x08, 0x10, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
        0x01, 0x01);
    // offset by high nibble; "/" shares its nibble with "+" and is told apart by index 1
    const __m256i offsets =
        _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4,
                         -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    invalid = _mm256_and_si256(_mm256_shuffle_epi8(lowClasses, low),
                               _mm256_shuffle_epi8(highClasses, high));
    const __m256i slash = _mm256_cmpeq_epi8(text, _mm256_set1_epi8('/'));
    return _mm256_add_epi8(text, _mm256_shuffle_epi8(offsets, _mm256_add_epi8(slash, high)));
  }
}

// 32 values to 24 bytes in the low 24 bytes of the result.
KESTRAVO_AVX2 __m256i PackValues(__m256i values) {
  const __m256i pairs = _mm256_maddubs_epi16(values, _mm256_set1_epi32(0x01400140));
  const __m256i groups = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
  const __m256i bytes = _mm256_shuffle_epi8(
      groups, _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6,
                               5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
  return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
}

KESTRAVO_AVX2 void Store24(std::uint8_t* out, __m256i packed) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(packed, 1));
}

// How many of the 32 bytes come before the first that is no symbol.
KESTRAVO_AVX2 std::size_t SymbolsBefore(__m256i invalid) {
  const __m256i symbol = _mm256_cmpeq_epi8(invalid, _mm256_setzero_si256());
  return static_cast<std::size_t>(
      std::countr_one(static_cast<std::uint32_t>(_mm256_movemask_epi8(symbol))));
}

// A mask of the bytes from `first` on.
KESTRAVO_AVX2 __m256i After(std::size_t first) {
  return _mm256_cmpgt_epi8(_mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                            16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                                            29, 30, 31),
                           _mm256_set1_epi8(static_cast<char>(first) - 1));
}

KESTRAVO_AVX2 __m256i Load32(const std::uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// For each set of eight bytes (bit i for byte i), the indices of the bytes in the set, in order,
// one a byte from the lowest; moves the chosen bytes of eight to the front with one shuffle.
constexpr std::array<std::uint64_t, 256> kCompactions = [] {
  std::array<std::uint64_t, 256> compactions{};
  for (unsigned set = 0; set < 256; ++set) {
    std::uint64_t indices = 0;
    unsigned count = 0;
    for (unsigned i = 0; i < 8; ++i) {
      if (set & (1u << i)) indices |= std::uint64_t{i} << (8 * count++);
    }
    compactions[set] = indices;
  }
  return compactions;
}();

// Writes the values of the bytes that `chosen` marks, in order, to the front of `to`, which has
// room for 32 bytes and 8 more.
KESTRAVO_AVX2 void Compact(__m256i values, std::uint32_t chosen, std::uint8_t* to) {
  alignas(32) std::uint8_t all[32];
  _mm256_store_si256(reinterpret_cast<__m256i*>(all), values);
  std::size_t count = 0;
  for (std::size_t eight = 0; eight < 4; ++eight) {
    const unsigned set = (chosen >> (8 * eight)) & 0xff;
    std::uint64_t bytes;
    std::memcpy(&bytes, all + 8 * eight, sizeof bytes);
    const __m128i moved =
        _mm_shuffle_epi8(_mm_cvtsi64_si128(static_cast<long long>(bytes)),
                         _mm_cvtsi64_si128(static_cast<long long>(kCompactions[set])));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + count), moved);
    count += static_cast<std::size_t>(std::popcount(set));
  }
}

// The skipped bytes that a decode reports, gathered as the kernel goes.
struct Reported {
  std::size_t count = 0;
  std::size_t first = 0;

  // Adds the bytes that `marks` sets, bit i for the byte at `at` + i.
  void Add(std::uint32_t marks, std::size_t at) {
    if (marks == 0) return;
    if (count == 0) first = at + static_cast<std::size_t>(std::countr_zero(marks));
    count += static_cast<std::size_t>(std::popcount(marks));
  }
};

// Decodes the whole groups of symbols in 32 bytes of text that come before the first "=" in them,
// skipping every other byte that is no symbol, line ends included; returns how many bytes of text
// that takes, up to and including the last symbol of the last whole group, with the bytes written
// (24 at most, which may all be stored) in `written` and the bytes taken that are to be reported
// (no line end, blank or tab) in `reported`, bit i for byte i. With fewer than four symbols
// before that "=", it takes only the bytes that come before the first symbol, which are all
// skipped.
KESTRAVO_AVX2 std::size_t DecodeStray(__m256i text, __m256i values, __m256i invalid,
                                      std::uint8_t* out, std::size_t& written,
                                      std::uint32_t& reported) {
  written = 0;
  const auto stops = static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(text, _mm256_set1_epi8('='))));
  const __m256i unreported = _mm256_or_si256(
      _mm256_or_si256(_mm256_cmpeq_epi8(text, _mm256_set1_epi8('\r')),
                      _mm256_cmpeq_epi8(text, _mm256_set1_epi8('\n'))),
      _mm256_or_si256(_mm256_cmpeq_epi8(text, _mm256_set1_epi8(' ')),
                      _mm256_cmpeq_epi8(text, _mm256_set1_epi8('\t'))));
  const auto allSymbols = static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(invalid, _mm256_setzero_si256())));
  const std::uint32_t toReport =
      ~(allSymbols | stops | static_cast<std::uint32_t>(_mm256_movemask_epi8(unreported)));
  const std::uint32_t before = stops == 0 ? ~std::uint32_t{0} : (stops & -stops) - 1;
  std::uint32_t symbols = allSymbols & before;
  const int count = std::popcount(symbols);
  std::size_t taken;
  if (count < 4) {
    const std::uint32_t next = symbols | stops;
    taken = next == 0 ? 32 : static_cast<std::size_t>(std::countr_zero(next));
  } else {
    // drop the symbols of a group begun, the last ones
    for (int extra = count % 4; extra > 0; --extra)
      symbols &= ~(0x80000000u >> std::countl_zero(symbols));
    alignas(32) std::uint8_t compact[40] = {};
    Compact(values, symbols, compact);
    Store24(out, PackValues(_mm256_load_si256(reinterpret_cast<const __m256i*>(compact))));
    written = static_cast<std::size_t>(count / 4 * 3);
    taken = static_cast<std::size_t>(32 - std::countl_zero(symbols));
  }
  reported = toReport & (taken == 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << taken) - 1);
  return taken;
}

// Length of the line end at p: 2 for CR LF, 1 for an LF or a CR alone, 0 for anything else. A CR
// at the very end is left to the caller, which keeps track of a CR whose LF may come in the next
// block.
std::size_t LineEndAt(const std::uint8_t* p, const std::uint8_t* end) {
  if (end - p < 2) return p < end && *p == '\n' ? 1 : 0;
  if (*p == '\n') return 1;
  if (*p == '\r') return p[1] == '\n' ? 2 : 1;
  return 0;
}

bool Avx2Supported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

template <Alphabet A, LineEnd E>
[[gnu::target("avx2")]] void EncodeLinesOf(const std::uint8_t* in, std::size_t lines,
                                           std::size_t groupsPerLine, std::uint8_t* out) {
  if (lines == 0) return;
  if (groupsPerLine == kSymbolsPerLine / 4) {
    for (std::size_t i = 1; i < lines; ++i, in += kBlockBytes, out += 76 + LineEndSize(E))
      EncodeLine<A, E>(in, out, LineStore::kOverlapNext);
    EncodeLine<A, E>(in, out, LineStore::kExact);
    return;
  }
  const std::size_t lineBytes = 3 * groupsPerLine;
  for (std::size_t left = lines; left > 0; --left, in += lineBytes) {
    out = EncodeRun<A>(in, groupsPerLine, out, left * lineBytes);
    if constexpr (E == LineEnd::CrLf) *out++ = '\r';
    *out++ = '\n';
  }
}

[[gnu::target("avx2")]] void EncodeLines(const std::uint8_t* in, std::size_t lines,
                                         std::size_t groupsPerLine, std::uint8_t* out,
                                         Alphabet alphabet, LineEnd end) {
  if (alphabet == Alphabet::Url) {
    end == LineEnd::CrLf
        ? EncodeLinesOf<Alphabet::Url, LineEnd::CrLf>(in, lines, groupsPerLine, out)
        : EncodeLinesOf<Alphabet::Url, LineEnd::Lf>(in, lines, groupsPerLine, out);
  } else {
    end == LineEnd::CrLf
        ? EncodeLinesOf<Alphabet::Standard, LineEnd::CrLf>(in, lines, groupsPerLine, out)
        : EncodeLinesOf<Alphabet::Standard, LineEnd::Lf>(in, lines, groupsPerLine, out);
  }
}

[[gnu::target("avx2")]] void EncodeGroupsRun(const std::uint8_t* in, std::size_t groups,
                                             std::uint8_t* out, Alphabet alphabet) {
  if (alphabet == Alphabet::Url) {
    EncodeRun<Alphabet::Url>(in, groups, out, 3 * groups);
  } else {
    EncodeRun<Alphabet::Standard>(in, groups, out, 3 * groups);
  }
}

template <Alphabet A>
[[gnu::target("avx2")]] DecodeStep DecodeCleanOf(const std::uint8_t* in, std::size_t size,
                                                 std::uint8_t* out) {
  // The stores stay inside the room of size / 4 * 3 bytes: 57 bytes of a line are stored only
  // while 77 bytes of text remain, 24 of a run while 32 remain, and at most three bytes have been
  // written for every four consumed.
  const std::uint8_t* p = in;
  const std::uint8_t* const end = in + size;
  std::uint8_t* o = out;
  Reported reported;
  for (;;) {
    // whole lines of 76 symbols; loads p[0..31], p[32..63], p[44..75], all before the line end
    while (static_cast<std::size_t>(end - p) >= kSymbolsPerLine + 1) {
      const std::size_t lineEnd = LineEndAt(p + kSymbolsPerLine, end);
      if (lineEnd == 0) break;
      __m256i invalid0, invalid1, invalid2;
      const __m256i values0 = Values<A>(Load32(p), invalid0);
      const __m256i values1 = Values<A>(Load32(p + 32), invalid1);
      const __m256i values2 = Values<A>(Load32(p + 44), invalid2);
      const __m256i invalid = _mm256_or_si256(invalid0, _mm256_or_si256(invalid1, invalid2));
      const bool clean = _mm256_testz_si256(invalid, invalid);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), PackValues(values0));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 24), PackValues(values1));
      Store24(o + 33, PackValues(values2));
      if (clean) [[likely]] {
        p += kSymbolsPerLine + lineEnd;
        o += kBlockBytes;
        continue;
      }
      // keep the whole groups in front of the first byte that is no symbol
      std::size_t symbols = SymbolsBefore(invalid0);
      if (symbols == 32) symbols += SymbolsBefore(invalid1);
      if (symbols == 64) symbols = 44 + SymbolsBefore(invalid2);
      p += symbols / 4 * 4;
      o += symbols / 4 * 3;
      break;
    }
    // runs of 32 symbols; the load is taken only when 32 bytes remain
    while (end - p >= 32) {
      __m256i invalid;
      const __m256i text = Load32(p);
      const __m256i values = Values<A>(text, invalid);
      if (_mm256_testz_si256(invalid, invalid)) [[likely]] {
        Store24(o, PackValues(values));
        p += 32;
        o += 24;
        continue;
      }
      const std::size_t first = SymbolsBefore(invalid);
      const std::uint8_t stray = p[first];
      if (stray == '\r' || stray == '\n') {
        // A line end inside the window is cut out by taking the bytes after it from the text
        // one or two bytes further on, so a group may run on across it. The load p[L..L+31]
        // stays inside the text: 32 + L bytes remain.
        const std::size_t lineEnd = stray == '\r' && p[first + 1] == '\n' ? 2 : 1;
        if (static_cast<std::size_t>(end - p) >= 32 + lineEnd) {
          __m256i shiftedInvalid;
          const __m256i shifted = Values<A>(Load32(p + lineEnd), shiftedInvalid);
          const __m256i after = After(first);
          const std::size_t symbols =
              SymbolsBefore(_mm256_blendv_epi8(invalid, shiftedInvalid, after)) / 4 * 4;
          if (symbols > first) {
            Store24(o, PackValues(_mm256_blendv_epi8(values, shifted, after)));
            p += symbols + lineEnd;
            o += symbols / 4 * 3;
            continue;
          }
        }
      }
      if (stray == '\r' || stray == '\n' || stray == '=') {
        // The line ends here, or the group does: the whole groups before it, then the line end
        // below, or the caller's exact path for the "=".
        Store24(o, PackValues(values));
        p += first / 4 * 4;
        o += first / 4 * 3;
        break;
      }
      // Stray bytes inside a line are skipped here, so that they cost little. One in the first
      // 28 bytes is cut out by taking the bytes after it from the text one byte further on.
      if (first >= 28) {
        Store24(o, PackValues(values));
        p += 28;
        o += 21;
        continue;
      }
      if (end - p >= 33) {
        __m256i shiftedInvalid;
        const __m256i shifted = Values<A>(Load32(p + 1), shiftedInvalid);
        const __m256i after = After(first);
        const __m256i cutInvalid = _mm256_blendv_epi8(invalid, shiftedInvalid, after);
        if (SymbolsBefore(cutInvalid) >= 28) {
          if (stray != ' ' && stray != '\t')
            reported.Add(1, static_cast<std::size_t>(p - in) + first);
          Store24(o, PackValues(_mm256_blendv_epi8(values, shifted, after)));
          p += 29;
          o += 21;
          continue;
        }
      }
      // Several stray bytes, or a line end and a stray byte.
      std::size_t written;
      std::uint32_t marks;
      std::size_t taken = DecodeStray(text, values, invalid, o, written, marks);
      // A CR that ends the text is the caller's: its LF may come in the next block.
      if (taken == 32 && p + 32 == end && p[31] == '\r') taken = 31;
      reported.Add(marks, static_cast<std::size_t>(p - in));
      p += taken;
      o += written;
      if (taken == 0) break;
    }
    // single groups up to the line end or the end of the text
    while (end - p >= 4) {
      const std::int8_t* const values = kAlphabetTable<A>.Values;
      const int a = values[p[0]], b = values[p[1]], c = values[p[2]], d = values[p[3]];
      if ((a | b | c | d) < 0) break;
      const std::uint32_t group =
          (static_cast<std::uint32_t>(a) << 18) | (static_cast<std::uint32_t>(b) << 12) |
          (static_cast<std::uint32_t>(c) << 6) | static_cast<std::uint32_t>(d);
      o[0] = static_cast<std::uint8_t>(group >> 16);
      o[1] = static_cast<std::uint8_t>(group >> 8);
      o[2] = static_cast<std::uint8_t>(group);
      p += 4;
      o += 3;
    }
    const std::size_t lineEnd = LineEndAt(p, end);
    if (lineEnd == 0) break;
    p += lineEnd;
  }
  return {static_cast<std::size_t>(p - in), static_cast<std::size_t>(o - out), reported.count,
          reported.first};
}

DecodeStep DecodeClean(const std::uint8_t* in, std::size_t size, std::uint8_t* out,
                       Alphabet alphabet) {
  return alphabet == Alphabet::Url ? DecodeCleanOf<Alphabet::Url>(in, size, out)
                                   : DecodeCleanOf<Alphabet::Standard>(in, size, out);
}

} // namespace

extern const Kernel kAvx2Kernel = {
    .Name = "avx2",
    .Supported = Avx2Supported,
    .EncodeGroups = EncodeGroupsRun,
    .EncodeLines = EncodeLines,
    .DecodeClean = DecodeClean,
};

} // namespace kestravo::kernels
