// The encoder's layouts through every kernel against the reference model: every line length
// (those that hold whole groups and those that end inside one), one line, CR LF and LF, both
// alphabets, every input length up to a few lines, and input handed over in pieces of any size.
#include "codec/text_layout.h"
#include "support/conversion.h"
#include "support/reference_codec.h"

#include <gtest/gtest.h>

#include <memory>

namespace kestravo::test {
namespace {

using kernels::Alphabet;
using kernels::Kernel;
using kernels::LineEnd;

ReferenceLayout ReferenceOf(const TextLayout& layout) {
  return {layout.LineLength, layout.LineEnds == LineEnd::CrLf ? "\r\n" : "\n",
          layout.Symbols == Alphabet::Url ? kReferenceUrlAlphabet : kReferenceAlphabet};
}

// Encodes `bytes` in pieces of `piece` bytes (a multiple of 3) into a buffer of exactly the
// room the writer asks for.
std::string EncodeInPieces(const Kernel& kernel, const TextLayout& layout, std::string_view bytes,
                           size_t piece) {
  TextWriter writer(kernel, layout);
  const size_t room = writer.MostText(bytes.size());
  auto out = std::make_unique<uint8_t[]>(room);
  const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t whole = bytes.size() / 3 * 3;
  size_t written = 0;
  for (size_t at = 0; at < whole; at += piece)
    written += writer.Encode(in + at, std::min(piece, whole - at), out.get() + written);
  written += writer.Finish(in + whole, bytes.size() - whole, out.get() + written);
  EXPECT_LE(written, room);
  return {reinterpret_cast<const char*>(out.get()), written};
}

class TextLayoutTest : public testing::TestWithParam<const Kernel*> {};

TEST_P(TextLayoutTest, EveryLineLengthAndLineEndGivesTheReferenceText) {
  std::mt19937 random(31);
  for (const Alphabet symbols : {Alphabet::Standard, Alphabet::Url}) {
    for (const LineEnd end : {LineEnd::CrLf, LineEnd::Lf}) {
      for (size_t length : {0, 1, 2, 3, 4, 5, 7, 8, 50, 63, 64, 65, 72, 75, 76, 77, 100, 1000}) {
        const TextLayout layout{symbols, length, end};
        for (size_t size = 0; size <= 400; size += 1 + random() % 7) {
          const std::string bytes = RandomBytes(random, size);
          ASSERT_EQ(EncodeInPieces(*GetParam(), layout, bytes, 3 * 4096),
                    ReferenceEncode(bytes, ReferenceOf(layout)))
              << size << " bytes in lines of " << length;
        }
      }
    }
  }
}

// Pieces that end inside a line, at its end, and inside the kernel's steps of 24 bytes.
TEST_P(TextLayoutTest, PiecesOfAnySizeKeepTheColumn) {
  std::mt19937 random(32);
  const std::string bytes = RandomBytes(random, 3000);
  for (size_t length : {0, 3, 50, 64, 76}) {
    const TextLayout layout{Alphabet::Standard, length, LineEnd::Lf};
    const std::string expected = ReferenceEncode(bytes, ReferenceOf(layout));
    for (size_t piece : {3, 6, 24, 27, 36, 48, 57, 75, 111, 3 * 1025})
      ASSERT_EQ(EncodeInPieces(*GetParam(), layout, bytes, piece), expected)
          << "pieces of " << piece << " in lines of " << length;
  }
}

TEST(TextLayout, AUnitOfInputMakesWholeLinesOfWholeGroups) {
  const Kernel& kernel = kernels::kScalarKernel;
  EXPECT_EQ(TextWriter(kernel, {Alphabet::Standard, 76, LineEnd::CrLf}).Unit(4096), 57u);
  EXPECT_EQ(TextWriter(kernel, {Alphabet::Standard, 64, LineEnd::Lf}).Unit(4096), 48u);
  EXPECT_EQ(TextWriter(kernel, {Alphabet::Standard, 50, LineEnd::Lf}).Unit(4096), 3u);
  EXPECT_EQ(TextWriter(kernel, {Alphabet::Standard, 0, LineEnd::Lf}).Unit(4096), 3u);
  EXPECT_EQ(TextWriter(kernel, {Alphabet::Standard, 8000, LineEnd::Lf}).Unit(4096), 3u);
}

INSTANTIATE_TEST_SUITE_P(Kernels, TextLayoutTest, testing::ValuesIn(KernelsToTest()),
                         KernelTestName);

} // namespace
} // namespace kestravo::test
