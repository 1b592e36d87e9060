// AVX2 kernels: 24 bytes become 32 symbols with one shuffle, two multiplies and a table of
// offsets; 32 symbols are checked and turned back into values with nibble tables made from the
// alphabet, then packed with two multiply-adds. Text with line ends, blanks or stray bytes goes
// through one path: the mask of bytes that are no symbol, each run of them cut out by loading
// the text after it into the rest of the window, then the window decoded, so a group runs on
// across a line end of any line length.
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

// The nibble tables that check and translate 32 bytes at a time, made from the alphabet. A byte is
// a symbol when the class bits of its low nibble and of its high nibble do not meet: each high
// nibble has the class of the low nibbles that are symbols under it, and each low nibble the
// classes under which it is none. Its value is the byte plus the offset that its high nibble picks;
// a symbol whose high nibble holds symbols of another offset too ("/" beside "+", "_" beside "P"
// to "Z") moves its pick to a nibble that holds no symbol.
struct DecodeNibbles {
  std::int8_t LowClasses[16];
  std::int8_t HighClasses[16];
  std::int8_t Offsets[16];
  std::uint8_t Odd;     // the symbol that picks an offset of its own, 0 for none
  std::int8_t OddShift; // added to its high nibble to pick that offset
};

constexpr DecodeNibbles MakeDecodeNibbles(const AlphabetTable& alphabet) {
  DecodeNibbles nibbles{};
  // which low nibbles are symbols under each high nibble; every byte from 0x80 on is none
  std::uint16_t columns[16] = {};
  for (unsigned c = 0; c < 128; ++c)
    if (alphabet.IsSymbol(static_cast<unsigned char>(c))) columns[c >> 4] |= 1u << (c & 15);
  std::uint16_t classes[8] = {};
  int classCount = 0;
  for (int high = 0; high < 16; ++high) {
    int found = 0;
    while (found < classCount && classes[found] != columns[high])
      ++found;
    if (found == classCount) {
      if (classCount == 8) throw "more kinds of nibble than a byte has bits";
      classes[classCount++] = columns[high];
    }
    nibbles.HighClasses[high] = static_cast<std::int8_t>(1u << found);
  }
  for (int low = 0; low < 16; ++low) {
    unsigned bits = 0;
    for (int i = 0; i < classCount; ++i)
      if (!((classes[i] >> low) & 1)) bits |= 1u << i;
    nibbles.LowClasses[low] = static_cast<std::int8_t>(bits);
  }
  // the offset of each high nibble: the one most of its symbols share
  for (int high = 0; high < 8; ++high) {
    int offsets[16] = {}, counts[16] = {}, kinds = 0;
    unsigned char firstOf[16] = {};
    for (unsigned low = 0; low < 16; ++low) {
      const auto c = static_cast<unsigned char>(high << 4 | low);
      if (!alphabet.IsSymbol(c)) continue;
      const int offset = alphabet.Values[c] - c;
      int kind = 0;
      while (kind < kinds && offsets[kind] != offset)
        ++kind;
      if (kind == kinds) {
        offsets[kinds] = offset;
        firstOf[kinds++] = c;
      }
      ++counts[kind];
    }
    if (kinds == 0) continue;
    if (kinds > 2) throw "a high nibble with symbols of more than two offsets";
    const int common = kinds == 2 && counts[1] > counts[0] ? 1 : 0;
    nibbles.Offsets[high] = static_cast<std::int8_t>(offsets[common]);
    if (kinds == 1) continue;
    if (nibbles.Odd != 0) throw "two symbols that need an offset of their own";
    if (counts[1 - common] != 1) throw "an offset of its own for more than one symbol";
    nibbles.Odd = firstOf[1 - common];
  }
  if (nibbles.Odd != 0) {
    // the nibble before, whose pick the compare's -1 gives at once, else the last free one
    const int high = nibbles.Odd >> 4;
    int free = high > 0 && columns[high - 1] == 0 ? high - 1 : 15;
    while (columns[free] != 0)
      --free;
    nibbles.OddShift = static_cast<std::int8_t>(free - high);
    nibbles.Offsets[free] = static_cast<std::int8_t>(alphabet.Values[nibbles.Odd] - nibbles.Odd);
  }
  return nibbles;
}

template <Alphabet A> constexpr DecodeNibbles kDecodeNibbles = MakeDecodeNibbles(TableOf(A));

// Every byte of the text decoded through the nibble tables gives its symbol's value.
constexpr bool NibblesDecode(const AlphabetTable& alphabet, const DecodeNibbles& nibbles) {
  for (unsigned c = 0; c < 256; ++c) {
    const int low = c & 15, high = c >> 4;
    const bool symbol = (nibbles.LowClasses[low] & nibbles.HighClasses[high]) == 0;
    if (symbol != alphabet.IsSymbol(static_cast<unsigned char>(c))) return false;
    if (!symbol) continue;
    const int pick = c == nibbles.Odd ? high + nibbles.OddShift : high;
    if (((static_cast<int>(c) + nibbles.Offsets[pick]) & 0xff) != alphabet.Values[c]) return false;
  }
  return true;
}
static_assert(NibblesDecode(kStandardAlphabet, kDecodeNibbles<Alphabet::Standard>));
static_assert(NibblesDecode(kUrlAlphabet, kDecodeNibbles<Alphabet::Url>));

// A table of 16 bytes in both lanes.
KESTRAVO_AVX2 __m256i BothLanes(const std::int8_t (&t)[16]) {
  return _mm256_setr_epi8(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11],
                          t[12], t[13], t[14], t[15], t[0], t[1], t[2], t[3], t[4], t[5], t[6],
                          t[7], t[8], t[9], t[10], t[11], t[12], t[13], t[14], t[15]);
}

// Values of 32 symbols; `invalid` gets a non-zero byte wherever the text holds no symbol.
template <Alphabet A> KESTRAVO_AVX2 __m256i Values(__m256i text, __m256i& invalid) {
  constexpr const DecodeNibbles& nibbles = kDecodeNibbles<A>;
  const __m256i nibbleMask = _mm256_set1_epi8(0x0f);
  const __m256i high = _mm256_and_si256(_mm256_srli_epi32(text, 4), nibbleMask);
  const __m256i low = _mm256_and_si256(text, nibbleMask);
  invalid = _mm256_and_si256(_mm256_shuffle_epi8(BothLanes(nibbles.LowClasses), low),
                             _mm256_shuffle_epi8(BothLanes(nibbles.HighClasses), high));
  __m256i pick = high;
  if constexpr (nibbles.Odd != 0) {
    __m256i odd = _mm256_cmpeq_epi8(text, _mm256_set1_epi8(static_cast<char>(nibbles.Odd)));
    if constexpr (nibbles.OddShift != -1)
      odd = _mm256_and_si256(odd, _mm256_set1_epi8(nibbles.OddShift));
    pick = _mm256_add_epi8(pick, odd);
  }
  return _mm256_add_epi8(text, _mm256_shuffle_epi8(BothLanes(nibbles.Offsets), pick));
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

// The 24 bytes and 8 more, which the next store writes over.
KESTRAVO_AVX2 void Store32(std::uint8_t* out, __m256i packed) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), packed);
}

KESTRAVO_AVX2 void Store24(std::uint8_t* out, __m256i packed) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(packed, 1));
}

// The bytes of the 32 that are symbols, bit i for byte i.
KESTRAVO_AVX2 std::uint32_t SymbolBits(__m256i invalid) {
  return static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(invalid, _mm256_setzero_si256())));
}

// A mask of the bytes from `first` on: 32 bytes of a table whose last 32 are set.
alignas(64) constexpr std::array<std::int8_t, 64> kFromOn = [] {
  std::array<std::int8_t, 64> bytes{};
  for (std::size_t i = 32; i < 64; ++i)
    bytes[i] = -1;
  return bytes;
}();

KESTRAVO_AVX2 __m256i After(std::size_t first) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kFromOn.data() + 32 - first));
}

KESTRAVO_AVX2 __m256i Load32(const std::uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The skipped bytes that a decode reports, gathered as the kernel goes.
struct Reported {
  std::size_t count = 0;
  std::size_t first = 0;

  void Add(std::size_t at) {
    if (count++ == 0) first = at;
  }
};

// What each byte is to a window: a symbol, an "=", which ends it, or a byte that it skips, unsaid
// (a line end, a blank, a tab) or to be reported (any other). Of the skipped ones only the
// reported have the lowest bit set.
enum class Kind : std::uint8_t { Symbol = 0, Stop = 1, Unsaid = 2, Said = 3 };

template <Alphabet A>
constexpr std::array<Kind, 256> kKinds = [] {
  std::array<Kind, 256> kinds{};
  for (unsigned c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    kinds[c] = kAlphabetTable<A>.IsSymbol(byte)                              ? Kind::Symbol
               : byte == '='                                                 ? Kind::Stop
               : byte == '\r' || byte == '\n' || byte == ' ' || byte == '\t' ? Kind::Unsaid
                                                                             : Kind::Said;
  }
  return kinds;
}();

// The bytes that the windows take when fewer than 32 symbols fill them, walked again one by one:
// up to and including the last symbol of the `groups` whole groups, or with none, the bytes before
// the first symbol, as many as a window may cut out. What it passes is skipped and, but for
// line ends, blanks and tabs, reported.
template <Alphabet A>
[[gnu::noinline]] std::size_t TakeGroups(const std::uint8_t* p, std::size_t groups,
                                         Reported& reported, std::size_t at) {
  std::size_t i = 0;
  if (groups == 0) {
    for (; i < 32 && kKinds<A>[p[i]] >= Kind::Unsaid; ++i)
      if (kKinds<A>[p[i]] == Kind::Said) reported.Add(at + i);
    return i;
  }
  for (std::size_t left = 4 * groups; left > 0; ++i) {
    const Kind kind = kKinds<A>[p[i]];
    if (kind == Kind::Symbol) --left;
    if (kind == Kind::Said) reported.Add(at + i);
  }
  return i;
}

// Decodes the whole groups of symbols at the front of the 32-byte window at p, whose values and
// mask of bytes that are no symbol are given, skipping every byte that is no symbol and no "=":
// each run of such bytes is cut out by taking the bytes after it from the text further on, so the
// window fills up with symbols again. Returns how many bytes of text that takes, up to and
// including the last symbol of the last whole group, with the bytes it stored (24, of which
// `written` count) at `out`, and the skipped bytes to report in `reported`, at offset `at` + their
// place. With fewer than four symbols it takes only the bytes before the first symbol. The window
// reads p[0..63] and no further: at most 32 bytes are cut out in all, and each cut loads the 32
// bytes after it.
template <Alphabet A>
KESTRAVO_AVX2 std::size_t DecodeWindow(const std::uint8_t* p, __m256i values, __m256i invalid,
                                       std::uint8_t* out, std::size_t& written, Reported& reported,
                                       std::size_t at) {
  std::size_t cut = 0;   // bytes cut out so far: the window's place i holds text byte p[i + cut]
  unsigned cutKinds = 0; // the kinds of the bytes cut out, or-ed: odd when one is reported
  // mask: the symbols of the window as it is now, and the first byte that is none
  std::uint32_t symbolBits = SymbolBits(invalid);
  std::size_t symbols = static_cast<std::size_t>(std::countr_one(symbolBits));
  while (symbols < 32) {
    // compact: the run of bytes from there that are no symbol and no "=" is cut out. Mostly it
    // is a line end or a blank of one or two bytes with a symbol after it, as the mask shows;
    // those lengths are spelt out, so that where the next load goes follows from the branches
    // taken and need not wait for the mask.
    const std::uint8_t* const run = p + symbols + cut;
    const std::uint32_t following = symbolBits >> symbols;
    std::size_t length = 0;
    if ((following & 0b10) != 0 && kKinds<A>[run[0]] == Kind::Unsaid && cut < 32) [[likely]] {
      length = 1;
    } else if ((following & 0b110) == 0b100 && kKinds<A>[run[0]] == Kind::Unsaid &&
               kKinds<A>[run[1]] == Kind::Unsaid && cut < 31) {
      length = 2;
    } else {
      for (; cut + length < 32; ++length) {
        const Kind kind = kKinds<A>[run[length]];
        if (kind < Kind::Unsaid) break;
        cutKinds |= static_cast<unsigned>(kind);
      }
      if (length == 0) break; // an "=", or as much cut out as the window may
    }
    cut += length;
    // load p[cut..cut+31]: cut is at most 32
    __m256i shiftedInvalid;
    const __m256i shifted = Values<A>(Load32(p + cut), shiftedInvalid);
    const __m256i after = After(symbols);
    values = _mm256_blendv_epi8(values, shifted, after);
    invalid = _mm256_blendv_epi8(invalid, shiftedInvalid, after);
    symbolBits = SymbolBits(invalid);
    symbols = static_cast<std::size_t>(std::countr_one(symbolBits));
  }
  // decode
  Store32(out, PackValues(values));
  written = symbols / 4 * 3;
  if (symbols == 32 && (cutKinds & 1) == 0) [[likely]] {
    // a full window cut only at line ends, blanks and tabs, spelt out likewise
    written = 24;
    return 32 + cut;
  }
  return TakeGroups<A>(p, symbols / 4, reported, at);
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

// The last bytes of a text, fewer than a window reads, through the same windows on a copy that "="
// fills out, which no window takes; what they write goes to a copy too, as the room may be less
// than a window's 32. Returns how many bytes of text they take, with the bytes written at `out`.
template <Alphabet A>
[[gnu::target("avx2"), gnu::noinline]] std::size_t
DecodeRest(const std::uint8_t* p, std::size_t rest, std::uint8_t* out, std::size_t& written,
           Reported& reported, std::size_t at) {
  std::uint8_t text[128], bytes[32];
  std::memcpy(text, p, rest);
  std::memset(text + rest, '=', sizeof text - rest);
  std::size_t taken = 0;
  written = 0;
  while (taken < rest) {
    __m256i invalid;
    const __m256i values = Values<A>(Load32(text + taken), invalid);
    std::size_t bytesWritten;
    const std::size_t step =
        DecodeWindow<A>(text + taken, values, invalid, bytes, bytesWritten, reported, at + taken);
    if (step == 0) break;
    std::memcpy(out + written, bytes, bytesWritten);
    written += bytesWritten;
    taken += step;
  }
  return taken;
}

template <Alphabet A>
[[gnu::target("avx2")]] DecodeStep DecodeCleanOf(const std::uint8_t* in, std::size_t size,
                                                 std::uint8_t* out) {
  // A CR that ends the text is the caller's: its LF may come in the next block.
  const std::uint8_t* const end = in + size - (size > 0 && in[size - 1] == '\r' ? 1 : 0);
  const std::uint8_t* p = in;
  std::uint8_t* o = out;
  Reported reported;
  // The stores stay inside the room of size / 4 * 3 bytes: 57 bytes of a line are stored only
  // while 77 bytes of text remain, 32 of a window while 64 remain, and at most three bytes have
  // been written for every four consumed.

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
    Store32(o, PackValues(values0));
    Store32(o + 24, PackValues(values1));
    Store24(o + 33, PackValues(values2));
    if (!clean) [[unlikely]]
      break;
    p += kSymbolsPerLine + lineEnd;
    o += kBlockBytes;
  }
  // windows of 32 bytes while a window's 64 may be read: clean ones at once, the others cut
  bool stopped = false;
  while (end - p >= 64) {
    __m256i invalid;
    const __m256i values = Values<A>(Load32(p), invalid);
    if (_mm256_testz_si256(invalid, invalid)) [[likely]] {
      Store32(o, PackValues(values));
      p += 32;
      o += 24;
      continue;
    }
    std::size_t written;
    const std::size_t taken =
        DecodeWindow<A>(p, values, invalid, o, written, reported, static_cast<std::size_t>(p - in));
    p += taken;
    o += written;
    if (taken == 0) {
      stopped = true;
      break;
    }
  }
  if (!stopped && p < end) {
    std::size_t written;
    p += DecodeRest<A>(p, static_cast<std::size_t>(end - p), o, written, reported,
                       static_cast<std::size_t>(p - in));
    o += written;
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
