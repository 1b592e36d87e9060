// The codec against the reference model, through every kernel the processor has: random inputs
// of every length, text with every kind of line end and stray byte, reads that deliver a few bytes
// at a time, and inputs larger than the I/O blocks.
#include "codec/wrappers/wrappers.h"
#include "support/conversion.h"
#include "support/reference_codec.h"
#include "support/syscall_fault.h"

#include <gtest/gtest.h>

namespace kestravo::test {
namespace {

class DifferentialTest : public testing::TestWithParam<const kernels::Kernel*> {
protected:
  const kernels::Kernel& Kernel() const { return *GetParam(); }

  void ExpectEncodeMatches(std::string_view bytes) {
    const Converted encoded = Convert(Dir, Way::Encode, bytes, Kernel());
    ASSERT_EQ(encoded.code, B64File::Outcome::Done);
    ASSERT_TRUE(SameBytes(encoded.output, ReferenceEncode(bytes)))
        << "input of " << bytes.size() << " bytes";
    EXPECT_EQ(encoded.position, bytes.size());
  }

  // A text that leaves a group of a single symbol is damaged and makes no output; told to go
  // on, the decode gives what the model gives.
  // The model knows no wrappers: a random text that happens to begin as one (with a quote, a
  // tag, "name=\"") is decoded as that, which the wrappers' own tests check.
  void ExpectDecodeMatches(std::string_view text) {
    const wrappers::WhatWasRead what = wrappers::LookAtStart(text, true);
    if (what.Kind != wrappers::Container::Plain || what.Around != wrappers::Enclosure::None)
      return;
    const ReferenceDecoded expected = ReferenceDecode(text);
    if (expected.loneSymbol) {
      const Converted damaged = Convert(Dir, Way::Decode, text, Kernel());
      ASSERT_EQ(damaged.code, B64File::Outcome::Damaged) << "text of " << text.size() << " bytes";
      EXPECT_EQ(damaged.skipped, ReferenceSkips(expected));
    }
    const Converted decoded = Convert(Dir, Way::Decode, text, Kernel(), ReferenceOptions(),
                                      B64File::Strictness::Forgiving);
    ASSERT_EQ(decoded.code, B64File::Outcome::Done);
    ASSERT_TRUE(SameBytes(decoded.output, expected.bytes)) << "text of " << text.size() << " bytes";
    EXPECT_EQ(decoded.position, expected.position);
    EXPECT_EQ(decoded.skipped, ReferenceSkips(expected));
  }

  TempDir Dir;
};

TEST_P(DifferentialTest, EncodeMatchesReferenceForEveryLengthUpTo300) {
  std::mt19937 random(1);
  for (size_t size = 0; size <= 300; ++size)
    ExpectEncodeMatches(RandomBytes(random, size));
}

TEST_P(DifferentialTest, DecodeRestoresEveryLengthUpTo300) {
  std::mt19937 random(2);
  for (size_t size = 0; size <= 300; ++size) {
    const std::string bytes = RandomBytes(random, size);
    const Converted decoded = Convert(Dir, Way::Decode, ReferenceEncode(bytes), Kernel());
    ASSERT_EQ(decoded.code, B64File::Outcome::Done);
    ASSERT_EQ(decoded.output, bytes) << "input of " << size << " bytes";
  }
}

TEST_P(DifferentialTest, DecodeMatchesReferenceOnTextWithStrayBytesAndAnyLineEnds) {
  std::mt19937 random(3);
  for (size_t size = 0; size <= 400; ++size)
    ExpectDecodeMatches(RandomText(random, size));
}

TEST_P(DifferentialTest, DecodeRestoresTextOfOtherLayouts) {
  std::mt19937 random(4);
  for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
    for (size_t width : {0, 1, 2, 3, 4, 50, 63, 64, 75, 76, 77, 80, 81, 82, 83, 200}) {
      const std::string bytes = RandomBytes(random, 500 + random() % 300);
      const Converted decoded =
          Convert(Dir, Way::Decode, WrappedText(bytes, width, lineEnd), Kernel());
      ASSERT_EQ(decoded.code, B64File::Outcome::Done);
      ASSERT_EQ(decoded.output, bytes) << "lines of " << width;
    }
  }
}

// Encodings joined one after another, with their line ends or without, decode to the inputs
// joined: each "=" ends a group.
TEST_P(DifferentialTest, DecodeRestoresJoinedEncodings) {
  std::mt19937 random(8);
  for (int round = 0; round < 40; ++round) {
    std::string bytes;
    std::string text;
    for (int piece = 0; piece < 1 + round % 7; ++piece) {
      const std::string part = RandomBytes(random, random() % 200);
      bytes += part;
      text += random() % 2 ? ReferenceEncode(part) : WrappedText(part, 0, "");
    }
    ExpectDecodeMatches(text);
    const Converted decoded = Convert(Dir, Way::Decode, text, Kernel());
    ASSERT_TRUE(SameBytes(decoded.output, bytes)) << "round " << round;
    EXPECT_EQ(decoded.skipped, B64File::SkipReport{});
  }
}

// One "=" put after the second symbol of a group anywhere in a long text is a stray byte: the
// text around it decodes whole, and the "=" is counted.
TEST_P(DifferentialTest, AStrayEqualsSignCorruptsNothing) {
  std::mt19937 random(9);
  const std::string bytes = RandomBytes(random, 100000);
  const std::string clean = ReferenceEncode(bytes);
  for (int round = 0; round < 20; ++round) {
    std::string text = clean;
    size_t at = random() % (text.size() - 100);
    while (text[at] == '\r' || text[at] == '\n' || at % 78 % 4 != 2)
      ++at;
    text.insert(at, 1, '=');
    ExpectDecodeMatches(text);
    const Converted decoded = Convert(Dir, Way::Decode, text, Kernel());
    ASSERT_TRUE(SameBytes(decoded.output, bytes)) << "\"=\" at " << at;
    EXPECT_EQ(decoded.skipped, (B64File::SkipReport{1, at, false}));
  }
}

// Clean lines with a few bytes that are no symbol put into each, one or several close together
// or far apart, so that they fall anywhere in a kernel's window, next to each other and next to
// the line end.
TEST_P(DifferentialTest, DecodeMatchesReferenceOnLinesWithAFewStrayBytesEach) {
  std::mt19937 random(5);
  const std::string strays = std::string("= \t*\x80\xff-.", 8) + std::string(1, '\0');
  for (size_t perLine : {1, 2, 3, 5}) {
    for (size_t spread : {1, 4, 78}) {
      std::string text;
      for (size_t line = 0; line < 120; ++line) {
        std::string symbols = ReferenceEncode(RandomBytes(random, 57)).substr(0, 76);
        const size_t from = random() % 77;
        for (size_t i = 0; i < perLine; ++i) {
          const size_t at = std::min(symbols.size(), from + random() % spread);
          symbols.insert(at, 1, strays[random() % strays.size()]);
        }
        text += symbols + "\r\n";
      }
      ExpectDecodeMatches(text);
    }
  }
}

// Reads of a few bytes put every byte of the input at the edge of a block once: a CR at the end
// of one read with its LF at the start of the next, a group of four split between reads, a line
// split anywhere.
TEST_P(DifferentialTest, ShortReadsChangeNothing) {
  std::mt19937 random(5);
  const std::string bytes = RandomBytes(random, 2000);
  const std::string clean = ReferenceEncode(bytes);
  const std::string messy = RandomText(random, 3000) + WrappedText(bytes, 50, "\r");
  for (size_t most : {1, 2, 3, 4, 5, 7, 13, 56, 57, 58, 77, 78, 79, 1000}) {
    SCOPED_TRACE(testing::Message() << "reads of at most " << most << " bytes");
    FaultScope faults;
    faults.ShortReads(most);
    ExpectEncodeMatches(bytes);
    ExpectDecodeMatches(clean);
    ExpectDecodeMatches(messy);
  }
}

TEST_P(DifferentialTest, EncodeCrossesEveryInputBlock) {
  std::mt19937 random(6);
  ExpectEncodeMatches(RandomBytes(random, 3 * B64File::kEncodeBlock + 100));
}

// Clean CR LF lines and runs of stray bytes, with the blocks of the reader ending at the places
// that matter: between a CR and its LF, inside a group, just after a line end.
TEST_P(DifferentialTest, DecodeCrossesEveryInputBlock) {
  std::mt19937 random(7);
  std::string text;
  while (text.size() < 4 * B64File::kDecodeBlock) {
    text += ReferenceEncode(RandomBytes(random, 57 * (1 + random() % 400) + random() % 57));
    text += RandomText(random, random() % 200);
  }
  const size_t block = B64File::kDecodeBlock;
  auto put = [&text](size_t at, std::string_view piece) {
    for (char c : piece)
      text[at++] = c;
  };
  put(block - 1, "\r\n");
  put(2 * block - 3, "QUJDQU");
  put(3 * block - 1, "\rQ");
  ExpectDecodeMatches(text);

  std::string bytes = RandomBytes(random, 3 * block);
  const Converted decoded = Convert(Dir, Way::Decode, ReferenceEncode(bytes), Kernel());
  ASSERT_EQ(decoded.code, B64File::Outcome::Done);
  EXPECT_TRUE(SameBytes(decoded.output, bytes));
}

INSTANTIATE_TEST_SUITE_P(Kernels, DifferentialTest, testing::ValuesIn(KernelsToTest()),
                         KernelTestName);

} // namespace
} // namespace kestravo::test
