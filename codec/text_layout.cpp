#include "codec/text_layout.h"

#include <algorithm>
#include <cstring>

namespace kestravo {
namespace {

// Groups encoded at a time where lines and groups do not line up: 4 KiB of symbols, which stay
// in the first-level cache until they are spread into lines.
constexpr std::size_t kSpreadGroups = 1024;

} // namespace

TextWriter::TextWriter(const kernels::Kernel& kernel, const TextLayout& layout)
    : Kernel(kernel), Layout(layout) {}

std::size_t TextWriter::Unit(std::size_t most) const {
  const std::size_t length = Layout.LineLength;
  if (length > 0 && length % 4 == 0 && length / 4 * 3 <= most) return length / 4 * 3;
  return 3;
}

std::size_t TextWriter::MostText(std::size_t size) const {
  const std::size_t symbols = (size + 2) / 3 * 4;
  if (Layout.LineLength == 0) return symbols;
  // a line begun before, the lines filled, the last one begun
  const std::size_t lines = symbols / Layout.LineLength + 2;
  return symbols + lines * kernels::LineEndSize(Layout.LineEnds);
}

std::uint8_t* TextWriter::PutLineEnd(std::uint8_t* out) const {
  if (Layout.LineEnds == kernels::LineEnd::CrLf) *out++ = '\r';
  *out++ = '\n';
  return out;
}

std::uint8_t* TextWriter::Spread(const std::uint8_t* symbols, std::size_t count,
                                 std::uint8_t* out) {
  const std::size_t length = Layout.LineLength;
  while (count > 0) {
    const std::size_t piece = std::min(count, length - Column);
    std::memcpy(out, symbols, piece);
    out += piece;
    symbols += piece;
    count -= piece;
    Column += piece;
    if (Column == length) {
      out = PutLineEnd(out);
      Column = 0;
    }
  }
  return out;
}

std::size_t TextWriter::Encode(const std::uint8_t* in, std::size_t size, std::uint8_t* out) {
  std::size_t groups = size / 3;
  const std::size_t length = Layout.LineLength;
  if (length == 0) {
    Kernel.EncodeGroups(in, groups, out, Layout.Symbols);
    return 4 * groups;
  }
  std::uint8_t* next = out;
  const bool wholeGroups = length % 4 == 0;
  while (groups > 0) {
    // Whole lines straight from the kernel, line ends included.
    if (wholeGroups && Column == 0 && groups >= length / 4) {
      const std::size_t lines = groups / (length / 4);
      Kernel.EncodeLines(in, lines, length / 4, next, Layout.Symbols, Layout.LineEnds);
      in += lines * (length / 4) * 3;
      next += lines * (length + kernels::LineEndSize(Layout.LineEnds));
      groups -= lines * (length / 4);
      continue;
    }
    // The rest of a line begun, less than a line, or lines that end inside a group: the symbols
    // first, then spread into lines.
    std::size_t take = std::min(groups, kSpreadGroups);
    if (wholeGroups && Column > 0) take = std::min(take, (length - Column) / 4);
    std::uint8_t symbols[4 * kSpreadGroups];
    Kernel.EncodeGroups(in, take, symbols, Layout.Symbols);
    next = Spread(symbols, 4 * take, next);
    in += 3 * take;
    groups -= take;
  }
  return static_cast<std::size_t>(next - out);
}

std::size_t TextWriter::Finish(const std::uint8_t* in, std::size_t size, std::uint8_t* out) {
  std::uint8_t* next = out;
  if (size > 0) {
    // The missing bytes count as zero bits; padding fills the group.
    const std::uint8_t last[3] = {in[0], size == 2 ? in[1] : std::uint8_t{0}, 0};
    std::uint8_t group[4];
    kernels::ScalarEncodeGroups(last, 1, group, Layout.Symbols);
    group[3] = '=';
    if (size == 1) group[2] = '=';
    if (Layout.LineLength == 0) {
      std::memcpy(next, group, 4);
      return 4;
    }
    next = Spread(group, 4, next);
  }
  if (Layout.LineLength > 0 && Column > 0) {
    next = PutLineEnd(next);
    Column = 0;
  }
  return static_cast<std::size_t>(next - out);
}

} // namespace kestravo
