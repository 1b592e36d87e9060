// AVX2 kernels for the clean, regular parts of Base64 text: whole 57-byte blocks into 78-byte
// CR LF lines, and 76-symbol CR LF lines (or runs of symbols) back into bytes. They know nothing
// of files, positions or irregular text; the caller's exact path takes over where they stop.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestravo::kernels {

// How far a decode kernel got: bytes of text consumed and bytes written.
struct DecodeStep {
  std::size_t consumed;
  std::size_t written;
};

// True when the processor and the system can run the AVX2 kernels.
bool Avx2Supported();

// Encodes `lines` whole blocks of 57 bytes from `in` into lines of 76 symbols and CR LF at `out`
// (78 bytes each). Writes exactly lines * 78 bytes and reads exactly lines * 57.
void Avx2EncodeLines(const std::uint8_t* in, std::size_t lines, std::uint8_t* out);

// Decodes from the start of `in` as long as the text is clean: lines of 76 symbols followed by
// CR LF, or runs of symbols in whole groups of four. Stops before the first piece that is not
// clean and reports what it consumed and wrote; the text must start at a group boundary. Reads
// only inside [in, in + size) and writes only the bytes it reports.
DecodeStep Avx2DecodeClean(const std::uint8_t* in, std::size_t size, std::uint8_t* out);

}  // namespace kestravo::kernels
