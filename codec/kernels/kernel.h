// The Base64 kernels: the inner loops of the encoder and the decoder for the regular parts of the
// work, behind one interface with one implementation per instruction set. A kernel knows nothing
// of files, positions or irregular text. The encoder hands it whole groups of three bytes, as runs
// or as lines of whole groups, and lays out the rest itself; the decoder hands it text and takes
// over, with its exact byte-by-byte path, wherever the kernel stops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kestravo::kernels {

// The 64 symbols of a Base64 alphabet in value order, and the value of every byte: 0 to 63 for a
// symbol, -1 for any other. The one place that says which bytes are symbols.
struct AlphabetTable {
  char Symbols[64];
  std::int8_t Values[256];

  constexpr bool IsSymbol(unsigned char c) const { return Values[c] >= 0; }
};

constexpr AlphabetTable MakeAlphabetTable(const char (&symbols)[65]) {
  AlphabetTable table{};
  for (std::int8_t& value : table.Values)
    value = -1;
  for (int v = 0; v < 64; ++v) {
    table.Symbols[v] = symbols[v];
    table.Values[static_cast<unsigned char>(symbols[v])] = static_cast<std::int8_t>(v);
  }
  return table;
}

// The alphabet of MIME and of most Base64 text, and the one for URLs and file names, which has
// "-" and "_" where the other has "+" and "/".
enum class Alphabet { Standard, Url };

inline constexpr AlphabetTable kStandardAlphabet =
    MakeAlphabetTable("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
inline constexpr AlphabetTable kUrlAlphabet =
    MakeAlphabetTable("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");

constexpr const AlphabetTable& TableOf(Alphabet alphabet) {
  return alphabet == Alphabet::Url ? kUrlAlphabet : kStandardAlphabet;
}

// How an encoded line ends: CR LF, as MIME wants, or LF alone, as Unix tools write.
enum class LineEnd { CrLf, Lf };

constexpr std::size_t LineEndSize(LineEnd end) {
  return end == LineEnd::CrLf ? 2 : 1;
}

inline constexpr std::size_t kBlockBytes = 57; // input bytes of one full MIME line
inline constexpr std::size_t kSymbolsPerLine = 76;
inline constexpr std::size_t kLineBytes = 78; // 76 symbols, CR, LF

// How far a decode kernel got: bytes of text consumed and bytes written, and how many of the
// bytes consumed were skipped and are to be reported (no symbol, line end, blank or tab), with
// the offset in the text of the first of them (0 when there is none).
struct DecodeStep {
  std::size_t consumed;
  std::size_t written;
  std::size_t skipped;
  std::size_t firstSkipped;
};

struct Kernel {
  const char* Name;

  // True when this processor (and the system) can run the kernel.
  bool (*Supported)();

  // Encodes `groups` groups of three bytes from `in` into four symbols each at `out`, with no
  // line end: reads exactly 3 * groups bytes and writes exactly 4 * groups.
  void (*EncodeGroups)(const std::uint8_t* in, std::size_t groups, std::uint8_t* out,
                       Alphabet alphabet);

  // Encodes `lines` lines of `groupsPerLine` groups each, every line followed by its line end:
  // reads exactly lines * groupsPerLine * 3 bytes and writes exactly lines * (groupsPerLine * 4
  // + the line end's size).
  void (*EncodeLines)(const std::uint8_t* in, std::size_t lines, std::size_t groupsPerLine,
                      std::uint8_t* out, Alphabet alphabet, LineEnd end);

  // Decodes from the start of `in`, which must be at a group boundary, for as long as the text is
  // clean: lines of symbols in whole groups followed by CR LF, LF or CR, or runs of symbols in
  // whole groups of four. A kernel may also skip other bytes that are no symbol, no line end and
  // no "=" wherever they stand, inside a group as well; those that are no blank or tab it counts
  // in `skipped`. It never consumes an "=", which may be padding and is the caller's to judge.
  // Stops at a group boundary where it can go no further, so the caller's exact path takes over
  // there. Reads only inside [in, in + size). `out` has room for size / 4 * 3 bytes, which the
  // kernel may use as scratch; only the first `written` bytes are its result, three for each
  // group of four symbols consumed. The line ends it consumes are CR LF, LF, and a CR that
  // another byte of the text follows; a CR at the end of the text is left to the caller. A
  // kernel may take a line end that falls inside a group, as long as it stops where a group ends.
  DecodeStep (*DecodeClean)(const std::uint8_t* in, std::size_t size, std::uint8_t* out,
                            Alphabet alphabet);
};

// The table-driven kernel in plain C++, which every processor runs. Its pieces are there for other
// kernels to reuse for the parts they do not speed up.
extern const Kernel kScalarKernel;
void ScalarEncodeGroups(const std::uint8_t* in, std::size_t groups, std::uint8_t* out,
                        Alphabet alphabet);
DecodeStep ScalarDecodeClean(const std::uint8_t* in, std::size_t size, std::uint8_t* out,
                             Alphabet alphabet);

// AVX2: 24 bytes to 32 symbols and 32 symbols to 24 bytes a step; runs where the processor has it.
extern const Kernel kAvx2Kernel;

// Every kernel that this processor can run, the preferred first; the scalar kernel is last.
std::span<const Kernel* const> SupportedKernels();

// The kernel that conversions use, chosen once: the one that KESTRAVO_KERNEL names, when this
// processor can run it; the scalar kernel for any other name; the first supported one when the
// variable is not set.
const Kernel& ActiveKernel();

// The kernel of that name among the supported ones, or nullptr.
const Kernel* FindKernel(const char* name);

} // namespace kestravo::kernels
