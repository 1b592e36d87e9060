// Every kernel at the edges of its buffers and of the reader's blocks: every length at every
// alignment in buffers that end exactly where the data ends (so that a load or a store past them
// shows under the address sanitizer), every byte value at every place of clean text, and a block
// boundary at every offset of text that the kernels take in wide steps.
#include "codec/kernels/kernel.h"
#include "codec/text_layout.h"
#include "support/conversion.h"
#include "support/reference_codec.h"
#include "support/syscall_fault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace kestravo::test {
namespace {

using kernels::DecodeStep;
using kernels::Kernel;

// `bytes` at `offset` in a heap block that ends with them.
class Placed {
public:
  Placed(std::string_view bytes, size_t offset)
      : Block(std::make_unique<uint8_t[]>(offset + bytes.size())), Offset(offset) {
    std::copy(bytes.begin(), bytes.end(), Block.get() + offset);
  }
  uint8_t* Data() const { return Block.get() + Offset; }

private:
  std::unique_ptr<uint8_t[]> Block;
  size_t Offset;
};

std::string AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// What the reference model makes of the first `size` bytes of a text; the same prefix comes back
// again and again, so the last answer is kept.
const std::string& DecodedPrefix(std::string_view text, size_t size) {
  static std::string lastText, lastBytes;
  if (text.substr(0, size) != lastText) {
    lastText.assign(text.substr(0, size));
    lastBytes = ReferenceDecode(lastText).bytes;
  }
  return lastBytes;
}

bool IsSymbol(unsigned char c) {
  static const auto table = [] {
    std::array<bool, 256> symbols{};
    for (int c = 0; c < 256; ++c)
      symbols[c] = ReferenceSymbolValue(static_cast<unsigned char>(c)) >= 0;
    return symbols;
  }();
  return table[c];
}

// Whether the kernel kept its word on `text`: it consumed whole groups of symbols, line ends
// between them or inside a group, and, anywhere, other bytes that are no symbol but never an "=";
// it reported those that are no blank or tab, with the first one's offset; and it wrote exactly
// what that prefix decodes to.
void ExpectCleanPrefix(std::string_view text, const DecodeStep& step, const std::string& written) {
  ASSERT_LE(step.consumed, text.size());
  const std::string_view taken = text.substr(0, step.consumed);
  size_t symbols = 0;
  size_t reported = 0;
  size_t firstReported = 0;
  for (size_t at = 0; at < taken.size(); ++at) {
    const auto c = static_cast<unsigned char>(taken[at]);
    if (IsSymbol(c)) {
      ++symbols;
    } else if (c == '\r' && at + 1 < taken.size() && taken[at + 1] == '\n') {
      ++at;
    } else if (c == '\r') {
      ASSERT_TRUE(at + 1 < text.size() && text[at + 1] != '\n') << "a CR without its LF at " << at;
    } else if (c == '\n') {
    } else {
      ASSERT_NE(c, '=') << "took an \"=\" at " << at;
      if (c != ' ' && c != '\t' && reported++ == 0) firstReported = at;
    }
  }
  EXPECT_EQ(step.skipped, reported);
  if (reported > 0) {
    EXPECT_EQ(step.firstSkipped, firstReported);
  }
  EXPECT_EQ(symbols % 4, 0u);
  EXPECT_EQ(step.written, symbols / 4 * 3);
  EXPECT_EQ(written, DecodedPrefix(text, step.consumed));
}

DecodeStep DecodeAt(const Kernel& kernel, std::string_view text, size_t offset,
                    std::string& written) {
  const Placed in(text, offset);
  const size_t room = text.size() / 4 * 3;
  const Placed out(std::string(room, '\0'), offset);
  const DecodeStep step =
      kernel.DecodeClean(in.Data(), text.size(), out.Data(), kernels::Alphabet::Standard);
  written = AsText(out.Data(), std::min(step.written, room));
  return step;
}

class KernelBoundaryTest : public testing::TestWithParam<const Kernel*> {
protected:
  const Kernel& K() const { return *GetParam(); }
};

TEST_P(KernelBoundaryTest, EncodeGivesReferenceTextForEveryLengthAtEveryAlignment) {
  std::mt19937 random(21);
  for (size_t size = 0; size <= 600; ++size) {
    const std::string bytes = RandomBytes(random, size);
    const std::string expected = ReferenceEncode(bytes);
    for (size_t offset = 0; offset < 32; ++offset) {
      const Placed in(bytes, offset);
      const Placed out(std::string(expected.size(), '\0'), offset);
      TextWriter writer(K(), TextLayout{});
      const size_t whole = size / 3 * 3;
      size_t written = writer.Encode(in.Data(), whole, out.Data());
      written += writer.Finish(in.Data() + whole, size - whole, out.Data() + written);
      ASSERT_EQ(written, expected.size()) << size << " bytes";
      ASSERT_EQ(AsText(out.Data(), expected.size()), expected)
          << size << " bytes at offset " << offset;
    }
  }
}

TEST_P(KernelBoundaryTest, DecodeTakesEveryLengthOfCleanTextAtEveryAlignment) {
  std::mt19937 random(22);
  for (size_t size = 0; size <= 600; ++size) {
    const std::string bytes = RandomBytes(random, size);
    const std::string lines = ReferenceEncode(bytes);
    const std::string oneLine = WrappedText(bytes, 0, "");
    // The clean part: every whole line, then the whole groups of the last line before "=".
    const size_t whole = size / kernels::kBlockBytes;
    const size_t cleanOfLines = whole * kernels::kLineBytes + (size % 57) / 3 * 4;
    for (const auto& [text, clean] :
         {std::pair{lines, cleanOfLines}, std::pair{oneLine, size / 3 * 4}}) {
      for (size_t offset = 0; offset < 32; ++offset) {
        SCOPED_TRACE(testing::Message() << size << " bytes at offset " << offset);
        std::string written;
        const DecodeStep step = DecodeAt(K(), text, offset, written);
        ExpectCleanPrefix(text, step, written);
        EXPECT_GE(step.consumed, clean);
      }
    }
  }
}

// Text of every layout, lines of any length with every kind of line end: the kernel takes a
// clean prefix at every alignment; the AVX2 kernel carries a group across a line end, so it takes
// all but the last few bytes.
TEST_P(KernelBoundaryTest, DecodeTakesLinesOfAnyLength) {
  std::mt19937 random(26);
  for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
    for (size_t width : {1, 2, 3, 5, 31, 32, 33, 50, 63, 64, 65, 75, 76, 77, 100}) {
      const std::string bytes = RandomBytes(random, 300 + random() % 300);
      const std::string text = WrappedText(bytes, width, lineEnd);
      for (size_t offset = 0; offset < 4; ++offset) {
        SCOPED_TRACE(testing::Message() << "lines of " << width << " at offset " << offset);
        std::string written;
        const DecodeStep step = DecodeAt(K(), text, offset, written);
        ExpectCleanPrefix(text, step, written);
        if (std::string_view(K().Name) == "avx2" && width >= 3) {
          EXPECT_GE(step.consumed + 2 * (32 + width + 2), text.size());
        }
      }
    }
  }
}

// Text of stray bytes, blanks and line ends with no symbol, or a few, that ends in a CR: the CR
// is left to the caller, whose next block may begin with its LF.
TEST_P(KernelBoundaryTest, ACrThatEndsTheTextIsLeftToTheCaller) {
  std::mt19937 random(27);
  const std::string fillers = std::string("*\x80 \t\n\r-", 8);
  for (size_t size = 1; size <= 100; ++size) {
    for (int round = 0; round < 4; ++round) {
      std::string text;
      for (size_t k = 0; k + 1 < size; ++k)
        text += round == 3 && k % 9 == 0 ? 'Q' : fillers[random() % fillers.size()];
      text += '\r';
      SCOPED_TRACE(testing::Message() << testing::PrintToString(text));
      std::string written;
      const DecodeStep step = DecodeAt(K(), text, size % 5, written);
      ExpectCleanPrefix(text, step, written);
      EXPECT_LT(step.consumed, text.size());
    }
  }
}

// Runs of every length up to twice a window's 32 bytes between groups, of line ends, blanks,
// tabs and stray bytes mixed, at every alignment: the kernel keeps its word, however far it gets.
TEST_P(KernelBoundaryTest, DecodeKeepsItsWordAcrossRunsOfAnyLength) {
  std::mt19937 random(28);
  const std::string fillers = "\r\n \t*\x80-\r\n";
  for (size_t run = 1; run <= 70; ++run) {
    std::string text;
    for (int group = 0; group < 30; ++group) {
      text += WrappedText(RandomBytes(random, 3), 0, "");
      if (group % 3 != 2) continue;
      for (size_t k = 0; k < run; ++k)
        text += fillers[random() % fillers.size()];
    }
    for (size_t offset = 0; offset < 4; ++offset) {
      SCOPED_TRACE(testing::Message() << "runs of " << run << " at offset " << offset);
      std::string written;
      const DecodeStep step = DecodeAt(K(), text, offset, written);
      ExpectCleanPrefix(text, step, written);
    }
  }
}

// Each byte value in turn at each place of the first line and its line end, and of the run of
// symbols at the end: the kernel stops at a group boundary, past a stray byte or before it, and
// has decoded and reported exactly what it took.
TEST_P(KernelBoundaryTest, DecodeStopsCleanlyAtEveryByteValueAnywhere) {
  std::mt19937 random(23);
  const std::string clean = ReferenceEncode(RandomBytes(random, 3 * 57)) + "QUJDQUJDQUJDQUJD";
  for (int value = 0; value < 256; ++value) {
    for (size_t at = 0; at < clean.size(); at = at == 100 ? clean.size() - 24 : at + 1) {
      std::string text = clean;
      text[at] = static_cast<char>(value);
      SCOPED_TRACE(testing::Message() << "byte " << value << " at " << at);
      std::string written;
      const DecodeStep step = DecodeAt(K(), text, at % 7, written);
      ExpectCleanPrefix(text, step, written);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelBoundaryTest, testing::ValuesIn(KernelsToTest()),
                         KernelTestName);

// The first read of the input delivers `first` bytes, the rest come whole: the reader's block
// ends at that offset.
size_t& FirstRead() {
  static size_t first = 0;
  return first;
}

ssize_t ReadFirstShort(int fd, void* buffer, size_t count) {
  const size_t most = FirstRead() != 0 ? std::exchange(FirstRead(), 0) : count;
  return sys::SystemCalls().read(fd, buffer, std::min(count, most));
}

class BlockBoundaryTest : public testing::TestWithParam<const Kernel*> {
protected:
  TempDir Dir;
};

// A block boundary at every offset of two clean lines, of a line that another tool wrapped at
// 64 with LF, and of a line with stray bytes: a CR at the end of a block with its LF in the next,
// a group split between blocks, a clean line cut anywhere.
TEST_P(BlockBoundaryTest, ABlockMayEndAtAnyOffset) {
  std::mt19937 random(24);
  const std::string bytes = RandomBytes(random, 2 * 57 + 40);
  const std::string texts[] = {
      ReferenceEncode(bytes),
      WrappedText(bytes, 64, "\n"),
      WrappedText(bytes, 76, "\r\n").insert(30, " \t=\0\xff", 5).insert(120, "\r"),
  };
  for (const std::string& text : texts) {
    const ReferenceDecoded expected = ReferenceDecode(text);
    for (size_t split = 1; split < text.size(); ++split) {
      FaultScope faults;
      FirstRead() = split;
      sys::Table().read = ReadFirstShort;
      const Converted decoded = Convert(Dir, Way::Decode, text, *GetParam());
      ASSERT_EQ(decoded.code, B64File::Outcome::Done);
      ASSERT_EQ(decoded.output, expected.bytes) << "block ends at " << split;
      ASSERT_EQ(decoded.position, expected.position) << "block ends at " << split;
      ASSERT_EQ(decoded.skipped, ReferenceSkips(expected)) << "block ends at " << split;
    }
  }
}

// All 256 byte values, each a few times at random places of a text of clean lines: the decoder
// takes the clean stretches through the kernel and the rest byte by byte, and gives the model's
// bytes.
TEST_P(BlockBoundaryTest, EveryByteValueSprinkledIntoTheText) {
  std::mt19937 random(25);
  std::string text = ReferenceEncode(RandomBytes(random, 40000));
  for (int round = 0; round < 4; ++round) {
    for (int value = 0; value < 256; ++value)
      text.insert(random() % text.size(), 1, static_cast<char>(value));
  }
  const ReferenceDecoded expected = ReferenceDecode(text);
  const Converted decoded = Convert(Dir, Way::Decode, text, *GetParam());
  ASSERT_EQ(decoded.code, B64File::Outcome::Done);
  EXPECT_TRUE(decoded.output == expected.bytes);
  EXPECT_EQ(decoded.position, expected.position);
  EXPECT_EQ(decoded.skipped, ReferenceSkips(expected));
}

INSTANTIATE_TEST_SUITE_P(Kernels, BlockBoundaryTest, testing::ValuesIn(KernelsToTest()),
                         KernelTestName);

} // namespace
} // namespace kestravo::test
