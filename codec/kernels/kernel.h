// The Base64 kernels: the inner loops of the encoder and the decoder for the regular parts of the
// work, behind one interface with one implementation per instruction set. A kernel knows nothing
// of files, positions or irregular text. The encoder hands it whole 57-byte blocks (one 76-symbol
// line each) and the last short block; the decoder hands it text and takes over, with its exact
// byte-by-byte path, wherever the kernel stops.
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

inline constexpr AlphabetTable kStandardAlphabet =
    MakeAlphabetTable("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
inline constexpr std::size_t kBlockBytes = 57; // input bytes of one full line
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

  // Encodes `lines` whole blocks of 57 bytes from `in` into lines of 76 symbols, each followed by
  // CR LF, at `out`: reads exactly lines * 57 bytes and writes exactly lines * 78.
  void (*EncodeLines)(const std::uint8_t* in, std::size_t lines, std::uint8_t* out);

  // Encodes the last 1 to 56 bytes of an input as one line: its symbols, "=" padding to a whole
  // group, CR LF. Returns the bytes written (0 for a size of 0).
  std::size_t (*EncodeTail)(const std::uint8_t* in, std::size_t size, std::uint8_t* out);

  // Decodes from the start of `in`, which must be at a group boundary, for as long as the text is
  // clean: lines of 76 symbols followed by CR LF, or runs of symbols in whole groups of four. A
  // kernel may also skip other bytes that are no symbol, no line end and no "=" wherever they
  // stand, inside a group as well; those that are no blank or tab it counts in `skipped`. It
  // never consumes an "=", which ends a group in the caller's exact path. Stops at a group
  // boundary where it can go no further, so the caller's exact path takes over there. Reads only
  // inside [in, in + size). `out` has room for size / 4 * 3 bytes, which the kernel may use as
  // scratch; only the first `written` bytes are its result, three for each group of four symbols
  // consumed. The line ends it consumes stand between whole groups: CR LF, LF, and a CR that
  // another byte of the text follows; a CR at the end of the text is left to the caller.
  DecodeStep (*DecodeClean)(const std::uint8_t* in, std::size_t size, std::uint8_t* out);
};

// The table-driven kernel in plain C++, which every processor runs. Its pieces are there for other
// kernels to reuse for the parts they do not speed up.
extern const Kernel kScalarKernel;
void ScalarEncodeLines(const std::uint8_t* in, std::size_t lines, std::uint8_t* out);
std::size_t ScalarEncodeTail(const std::uint8_t* in, std::size_t size, std::uint8_t* out);
DecodeStep ScalarDecodeClean(const std::uint8_t* in, std::size_t size, std::uint8_t* out);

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
