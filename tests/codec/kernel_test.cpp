// Each kernel on its own against the reference model: exact buffers, so that a read or a write
// outside them shows under the address sanitizer.
#include "codec/kernels/kernel.h"
#include "support/conversion.h"
#include "support/reference_codec.h"

#include <gtest/gtest.h>

#include <memory>

namespace kestravo::test {
namespace {

using kernels::DecodeStep;
using kernels::Kernel;

// A heap copy of exactly the bytes given, and no more.
std::unique_ptr<uint8_t[]> Exact(std::string_view bytes) {
  // An empty view is a valid argument: the array form of make_unique accepts a length of zero, and
  // the copy then moves nothing.
  auto copy = std::make_unique<uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), copy.get());
  return copy;
}

// Runs one kernel call between exact heap buffers and hands back its step. The bytes decoded
// replace whatever `written` held, so a test can pass the same string to several calls.
DecodeStep DecodeClean(const Kernel& kernel, std::string_view text, std::string& written,
                       kernels::Alphabet alphabet = kernels::Alphabet::Standard) {
  const auto in = Exact(text);
  // Four characters give at most three bytes, and a part group gives none, so the division comes
  // first. A full line of 76 symbols with CR LF has 78 characters: 78 / 4 * 3 = 57, exactly the
  // bytes it decodes to, with no room to spare.
  auto out = std::make_unique<uint8_t[]>(text.size() / 4 * 3);
  const DecodeStep step = kernel.DecodeClean(in.get(), text.size(), out.get(), alphabet);
  written.assign(reinterpret_cast<const char*>(out.get()), step.written);
  return step;
}

// The model takes its alphabet as a string of symbols, the kernels as an enumerator; this keeps
// both sides of a comparison on the same one.
std::string_view ReferenceAlphabetOf(kernels::Alphabet alphabet) {
  return alphabet == kernels::Alphabet::Url ? kReferenceUrlAlphabet : kReferenceAlphabet;
}

// The parameter is a pointer that K() dereferences unchecked, so the list the suite is
// instantiated with must hold no null.
class KernelTest : public testing::TestWithParam<const Kernel*> {
protected:
  const Kernel& K() const { return *GetParam(); }
};

constexpr kernels::Alphabet kAlphabets[] = {kernels::Alphabet::Standard, kernels::Alphabet::Url};

TEST_P(KernelTest, EncodeLinesGivesWholeLinesOfEveryWidth) {
  std::mt19937 random(11);
  for (const kernels::Alphabet alphabet : kAlphabets) {
    for (const kernels::LineEnd end : {kernels::LineEnd::CrLf, kernels::LineEnd::Lf}) {
      const std::string_view lineEnd = end == kernels::LineEnd::CrLf ? "\r\n" : "\n";
      // Widths count groups, not symbols: 19 groups are 57 bytes in and 76 symbols out. The model
      // counts symbols, so it is given groups * 4.
      for (size_t groups : {1, 2, 7, 8, 9, 16, 19, 20, 25, 40}) {
        for (size_t lines : {1, 2, 3, 7, 64}) {
          const std::string bytes = RandomBytes(random, lines * groups * 3);
          const auto in = Exact(bytes);
          // Every line carries its line end, the last one too. Two lines of 19 groups with CR LF
          // take 2 * (76 + 2) = 156 bytes for 114 bytes of input.
          const size_t size = lines * (groups * 4 + lineEnd.size());
          auto out = std::make_unique<uint8_t[]>(size);
          K().EncodeLines(in.get(), lines, groups, out.get(), alphabet, end);
          ASSERT_EQ(std::string_view(reinterpret_cast<const char*>(out.get()), size),
                    ReferenceEncode(bytes, {groups * 4, lineEnd, ReferenceAlphabetOf(alphabet)}))
              << lines << " lines of " << groups << " groups";
        }
      }
    }
  }
}

TEST_P(KernelTest, EncodeGroupsGivesOneRunOfSymbols) {
  std::mt19937 random(12);
  for (const kernels::Alphabet alphabet : kAlphabets) {
    // Zero groups is a valid call that must write nothing, since both buffers are then empty.
    for (size_t groups = 0; groups < 200; ++groups) {
      const std::string bytes = RandomBytes(random, groups * 3);
      const auto in = Exact(bytes);
      auto out = std::make_unique<uint8_t[]>(groups * 4);
      K().EncodeGroups(in.get(), groups, out.get(), alphabet);
      // A line length of 0 with an empty line end makes the model give one unbroken run, which is
      // what EncodeGroups writes.
      ASSERT_EQ(std::string_view(reinterpret_cast<const char*>(out.get()), groups * 4),
                ReferenceEncode(bytes, {0, "", ReferenceAlphabetOf(alphabet)}))
          << groups << " groups";
    }
  }
}

TEST_P(KernelTest, DecodeCleanTakesUrlTextAndStopsAtStandardSymbols) {
  std::mt19937 random(15);
  // Nine full lines of 57 bytes, so the text ends with a full line and its CR LF; the kernel must
  // then consume everything, that last line end included.
  const std::string bytes = RandomBytes(random, 57 * 9);
  const std::string url = ReferenceEncode(bytes, {76, "\r\n", kReferenceUrlAlphabet});
  std::string written;
  const DecodeStep step = DecodeClean(K(), url, written, kernels::Alphabet::Url);
  EXPECT_EQ(step.consumed, url.size());
  EXPECT_EQ(written, bytes);
  // "+" and "/" are no symbols of the URL alphabet, nor "-" and "_" of the standard one.
  for (const auto& [text, alphabet] :
       {std::pair{std::string(64, 'A') + "+AAA", kernels::Alphabet::Url},
        std::pair{std::string(64, 'A') + "/AAA", kernels::Alphabet::Url},
        std::pair{std::string(64, 'A') + "-AAA", kernels::Alphabet::Standard},
        std::pair{std::string(64, 'A') + "_AAA", kernels::Alphabet::Standard}}) {
    // Only three symbols follow the foreign one, short of a group. The kernel may stop before it
    // at 64 or just past it at 65; either way 48 bytes are decoded, and the model, given only the
    // consumed prefix, must report the same skip count.
    const DecodeStep spoiled = DecodeClean(K(), text, written, alphabet);
    const ReferenceDecoded expected =
        ReferenceDecode(std::string_view(text).substr(0, spoiled.consumed), UINT64_MAX,
                        ReferenceAlphabetOf(alphabet));
    EXPECT_EQ(written, expected.bytes) << text;
    EXPECT_EQ(spoiled.skipped, expected.skipped) << text;
  }
}

TEST_P(KernelTest, DecodeCleanTakesCleanTextWhole) {
  std::mt19937 random(13);
  for (size_t size = 0; size < 700; size += 1 + random() % 9) {
    // Rounding down to whole groups keeps "=" out of the text, which a kernel never takes.
    const std::string bytes = RandomBytes(random, size / 3 * 3);
    // A short last line may leave its CR LF to the caller.
    const std::string lines = ReferenceEncode(bytes);
    // With 60 bytes the text is 78 + 4 + 2 = 84 characters and the kernel may stop at 82. With a
    // multiple of 57, zero included, no remainder is allowed.
    const size_t shortLineEnd = bytes.size() % kernels::kBlockBytes == 0 ? 0 : 2;
    for (const auto& [text, unclean] :
         {std::pair{lines, shortLineEnd}, std::pair{WrappedText(bytes, 0, ""), size_t{0}}}) {
      std::string written;
      const DecodeStep step = DecodeClean(K(), text, written);
      EXPECT_GE(step.consumed, text.size() - unclean);
      EXPECT_LE(step.consumed, text.size());
      EXPECT_EQ(written, bytes);
    }
  }
}

// Wherever a byte spoils clean text, the kernel stops at a group boundary, before that byte or,
// when it is no line end and no symbol, perhaps after it, having decoded exactly what it consumed
// and reported what it skipped. It never takes an "=", which ends a group.
TEST_P(KernelTest, DecodeCleanStopsAtAGroupBoundaryWhereverTheTextIsSpoiled) {
  std::mt19937 random(14);
  // Four full lines, then eight symbols with no line end after them, so that the spoiler also
  // lands in text that stops right after a group.
  const std::string clean = ReferenceEncode(RandomBytes(random, 4 * 57)) + "QUJDQUJD";
  for (char spoiler : {'=', '\0', '\n', '\r', ' ', '\t', '*', '-', '\x80', '\xff'}) {
    for (size_t at = 0; at < clean.size(); ++at) {
      // Here the spoiler would change nothing, as with a CR put where a CR already stands.
      if (clean[at] == spoiler) continue;
      std::string text = clean;
      text[at] = spoiler;
      std::string written;
      const DecodeStep step = DecodeClean(K(), text, written);
      const std::string_view taken(text.data(), step.consumed);
      // The model sees only what was consumed, so stopping early is allowed but misreporting is
      // not. With "*" at 5, stopping at 4 is right, and so is 9: symbols 0 to 4 and 6 to 8 make
      // two groups, with one byte skipped.
      const ReferenceDecoded expected = ReferenceDecode(taken);
      EXPECT_EQ(written, expected.bytes) << "spoiled at " << at;
      EXPECT_EQ(step.skipped, expected.skipped) << "spoiled at " << at;
      // Compared even when nothing was skipped, so the kernel and the model must agree on the
      // value that stands for no offset.
      EXPECT_EQ(step.firstSkipped, expected.firstSkipped) << "spoiled at " << at;
      size_t symbols = 0;
      for (char c : taken)
        symbols += ReferenceSymbolValue(static_cast<unsigned char>(c)) >= 0;
      // Counted apart from the bytes, because the comparison with the model does not itself show
      // that the prefix ends between groups.
      EXPECT_EQ(symbols % 4, 0u) << "spoiled at " << at;
      if (spoiler == '=') {
        EXPECT_LE(step.consumed, at) << "spoiled at " << at;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelTest, testing::ValuesIn(KernelsToTest()), KernelTestName);

TEST(KernelDispatch, ScalarIsAlwaysThereAndLast) {
  const auto supported = kernels::SupportedKernels();
  // Ends the test here if the list is empty, since back() needs an element.
  ASSERT_FALSE(supported.empty());
  EXPECT_EQ(supported.back(), &kernels::kScalarKernel);
  EXPECT_EQ(kernels::FindKernel("scalar"), &kernels::kScalarKernel);
  // An unknown name gives null rather than a fallback kernel, so a caller has to check the result.
  EXPECT_EQ(kernels::FindKernel("no-such-kernel"), nullptr);
}

} // namespace
} // namespace kestravo::test
