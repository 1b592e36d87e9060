// Lays encoded text out in lines: symbols from a kernel, a line end after every `LineLength`
// characters (padding counts), and the last group padded with "=". Knows nothing of files.
#pragma once

#include "codec/kernels/kernel.h"

#include <cstddef>
#include <cstdint>

namespace kestravo {

// How Base64 text is laid out and which alphabet it uses.
struct TextLayout {
  kernels::Alphabet Symbols = kernels::Alphabet::Standard;
  // Characters a line holds before its line end, padding included; 0 writes the whole text as one
  // line without a line end.
  std::size_t LineLength = 76;
  kernels::LineEnd LineEnds = kernels::LineEnd::CrLf;
};

// Writes one text from consecutive pieces of input, keeping the column from piece to piece.
class TextWriter {
public:
  TextWriter(const kernels::Kernel& kernel, const TextLayout& layout);

  // The input bytes that make whole lines of whole groups, so that pieces of a multiple of it
  // are encoded a line at a time: those of one line when a line holds whole groups and is not
  // larger than `most`, else one group.
  std::size_t Unit(std::size_t most) const;

  // The most text that `size` bytes of input give, the last line's end included.
  std::size_t MostText(std::size_t size) const;

  // Encodes `size` bytes, a multiple of 3, at `out`; returns the bytes written.
  std::size_t Encode(const std::uint8_t* in, std::size_t size, std::uint8_t* out);

  // Encodes the last 0, 1 or 2 bytes of the input, padded to a group, and ends the last line
  // when one has begun; returns the bytes written.
  std::size_t Finish(const std::uint8_t* in, std::size_t size, std::uint8_t* out);

private:
  // Copies `count` symbols to `out`, with a line end wherever a line fills; returns the end.
  std::uint8_t* Spread(const std::uint8_t* symbols, std::size_t count, std::uint8_t* out);
  std::uint8_t* PutLineEnd(std::uint8_t* out) const;

  const kernels::Kernel& Kernel;
  const TextLayout Layout;
  std::size_t Column = 0; // characters on the current line
};

} // namespace kestravo
