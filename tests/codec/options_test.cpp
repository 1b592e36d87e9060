// The codec's options through every kernel, end to end on real files: the layouts that Unix tools
// write and read, the URL alphabet both ways, a prefix before the text, and data URIs decoded
// with their media type kept, against the reference model.
#include "support/conversion.h"
#include "support/reference_codec.h"
#include "support/syscall_fault.h"

#include <gtest/gtest.h>

namespace kestravo::test {
namespace {

using namespace std::string_literals;
using kernels::Alphabet;
using kernels::LineEnd;

// Builds options from the few settings these tests vary; the rest keep their defaults. A length of
// 0 means a single line with no line end at all, not even after the last symbol.
B64File::Options Layout(size_t length, LineEnd end = LineEnd::CrLf,
                        Alphabet symbols = Alphabet::Standard, std::string prefix = {}) {
  B64File::Options options;
  options.Symbols = symbols;
  options.LineLength = length;
  options.LineEnds = end;
  options.Prefix = std::move(prefix);
  return options;
}

// The model's layout has no prefix, so a test that sets one must put it before the model's text
// itself.
ReferenceLayout ReferenceOf(const B64File::Options& options) {
  return {options.LineLength, options.LineEnds == LineEnd::CrLf ? "\r\n" : "\n",
          options.Symbols == Alphabet::Url ? kReferenceUrlAlphabet : kReferenceAlphabet};
}

// Decoding with the model needs only the alphabet: line lengths and line ends are found in the
// text, not taken from the options.
std::string_view ReferenceAlphabetOf(const B64File::Options& options) {
  return options.Symbols == Alphabet::Url ? kReferenceUrlAlphabet : kReferenceAlphabet;
}

class OptionsTest : public testing::TestWithParam<const kernels::Kernel*> {
protected:
  Converted Run(Way way, std::string_view input, const B64File::Options& options,
                B64File::Strictness strictness = B64File::Strictness::Lenient) {
    return Convert(Dir, way, input, *GetParam(), options, strictness);
  }

  TempDir Dir;
};

// `output` is the whole expected file, prefix included.
struct EncodeRow {
  std::string input;
  B64File::Options options;
  std::string output;
};

TEST_P(OptionsTest, EncodeRows) {
  // Lines are cut by characters, not by groups: "ABCA" gives QUJDQQ==, which at length 3 becomes
  // QUJ, DQQ and ==, each with its LF. The bytes fb ff bf split into the values 62, 63, 62, 63, so
  // they use just the two symbols in which the alphabets differ. An empty input still writes its
  // prefix.
  const EncodeRow rows[] = {
      {"ABC", Layout(0), "QUJD"}, // one line: no line end
      {"AB", Layout(0), "QUI="},
      {"", Layout(0), ""},
      {"ABCABC", Layout(4, LineEnd::Lf), "QUJD\nQUJD\n"},
      {"ABCA", Layout(3, LineEnd::Lf), "QUJ\nDQQ\n==\n"}, // padding counts toward the line
      {"ABC", Layout(76, LineEnd::Lf), "QUJD\n"},
      {"\xfb\xff\xbf"s, Layout(76, LineEnd::Lf, Alphabet::Url), "-_-_\n"},
      {"\xfb\xff\xbf"s, Layout(76), "+/+/\r\n"},
      {"hi", Layout(0, LineEnd::CrLf, Alphabet::Standard, "data:text/plain;base64,"),
       "data:text/plain;base64,aGk="},
      {"", Layout(0, LineEnd::CrLf, Alphabet::Standard, "data:;base64,"), "data:;base64,"},
  };
  for (const EncodeRow& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.input));
    const Converted encoded = Run(Way::Encode, row.input, row.options);
    ASSERT_EQ(encoded.code, B64File::Outcome::Done);
    EXPECT_EQ(encoded.output, row.output);
    // The same output is checked against the model too, so the rows written by hand also test the
    // model that the larger tests rely on.
    EXPECT_EQ(encoded.output,
              row.options.Prefix + ReferenceEncode(row.input, ReferenceOf(row.options)));
  }
}

// Inputs larger than the reader's blocks, in every layout, read whole and in short reads.
TEST_P(OptionsTest, EveryLayoutMatchesTheReferenceAcrossBlocks) {
  std::mt19937 random(41);
  // Two whole blocks and a part of a third, so that lines and groups have to continue across block
  // ends. Lengths such as 50, 77 and 1 are no multiple of four and split groups between lines as
  // well.
  const std::string big = RandomBytes(random, 2 * B64File::kEncodeBlock + 1001);
  const std::string small = RandomBytes(random, 5000);
  for (const B64File::Options& options :
       {Layout(76, LineEnd::Lf), Layout(64, LineEnd::Lf), Layout(0), Layout(50),
        Layout(77, LineEnd::Lf, Alphabet::Url), Layout(1, LineEnd::CrLf)}) {
    SCOPED_TRACE(testing::Message() << "lines of " << options.LineLength);
    const Converted encoded = Run(Way::Encode, big, options);
    ASSERT_EQ(encoded.code, B64File::Outcome::Done);
    ASSERT_TRUE(SameBytes(encoded.output, ReferenceEncode(big, ReferenceOf(options))));
    EXPECT_EQ(encoded.position, big.size());
    // Declared after the large run, which therefore reads without the limit; the scope ends with
    // each pass, so the next layout starts unlimited again. Since 77 is 25 * 3 + 2, the short
    // reads also end inside groups.
    FaultScope faults;
    faults.ShortReads(77);
    ASSERT_TRUE(SameBytes(Run(Way::Encode, small, options).output,
                          ReferenceEncode(small, ReferenceOf(options))));
  }
}

// The text of every layout decodes back; with the URL alphabet, "+" and "/" are bytes that are
// not Base64, and without it "-" and "_".
TEST_P(OptionsTest, UrlAlphabetDecodesBothWaysRound) {
  std::mt19937 random(42);
  const std::string bytes = RandomBytes(random, 3000);
  const B64File::Options url = Layout(76, LineEnd::CrLf, Alphabet::Url);
  for (const B64File::Options& options :
       {Layout(0, LineEnd::Lf, Alphabet::Url), Layout(64, LineEnd::Lf, Alphabet::Url),
        Layout(50, LineEnd::CrLf, Alphabet::Url)}) {
    const std::string text = ReferenceEncode(bytes, ReferenceOf(options));
    const Converted decoded = Run(Way::Decode, text, url);
    ASSERT_EQ(decoded.code, B64File::Outcome::Done);
    EXPECT_TRUE(SameBytes(decoded.output, bytes));
    EXPECT_EQ(decoded.skipped, B64File::SkipReport{});
  }
  const std::string standard = ReferenceEncode(bytes);
  const std::string urlText = ReferenceEncode(bytes, ReferenceOf(url));
  // Unless an alphabet is asked for, the text shows which it is in.
  for (const std::string& text : {standard, urlText}) {
    const Converted decoded = Run(Way::Decode, text, Layout(76));
    ASSERT_EQ(decoded.code, B64File::Outcome::Done);
    EXPECT_TRUE(SameBytes(decoded.output, bytes));
  }
  B64File::Options forcedStandard = Layout(76);
  forcedStandard.DecodeAlphabet = wrappers::AlphabetChoice::Standard;
  for (const auto& [text, options] : {std::pair{standard, url}, std::pair{urlText, forcedStandard}}) {
    const ReferenceDecoded expected =
        ReferenceDecode(text, UINT64_MAX, ReferenceAlphabetOf(options));
    // What the other alphabet's symbols leave may end in a single symbol: told to go on, the
    // decode gives what the model gives.
    const Converted decoded = Run(Way::Decode, text, options, B64File::Strictness::Forgiving);
    ASSERT_EQ(decoded.code, B64File::Outcome::Done);
    EXPECT_TRUE(SameBytes(decoded.output, expected.bytes));
    EXPECT_GT(decoded.skipped.Count, 0u);
    EXPECT_EQ(decoded.skipped, ReferenceSkips(expected));
  }
}

// `mediaType` is expected in lower case and without parameters such as the charset.
struct DataUriRow {
  std::string input;
  std::string output;
  std::string mediaType;
};

TEST_P(OptionsTest, DataUriHeaderIsPassedOverAndItsMediaTypeKept) {
  // The rows cover line ends and blanks before the header, a parameter before ";base64", an empty
  // media type, a header in mixed case and a header with no payload.
  const DataUriRow rows[] = {
      {"data:image/png;base64,QUJD", "ABC", "image/png"},
      {"\r\n  data:text/plain;charset=utf-8;base64,QUJD\r\nQUJD\r\n", "ABCABC", "text/plain"},
      {"data:;base64,QUI=", "AB", ""},
      {"DATA:Application/Octet-Stream;BASE64,QQ==", "A", "application/octet-stream"},
      {"data:image/gif;base64,", "", "image/gif"},
  };
  for (const DataUriRow& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.input));
    const ReferenceDecoded expected = ReferenceDecode(row.input);
    EXPECT_EQ(expected.bytes, row.output);
    EXPECT_EQ(expected.mediaType, row.mediaType);
    const Converted decoded = Run(Way::Decode, row.input, Layout(76));
    ASSERT_EQ(decoded.code, B64File::Outcome::Done);
    EXPECT_EQ(decoded.output, row.output);
    EXPECT_EQ(decoded.mediaType, row.mediaType);
    // An empty media type alone cannot tell "data:;base64," from text without a header; this flag
    // can.
    EXPECT_TRUE(decoded.dataUri);
    EXPECT_EQ(decoded.skipped, B64File::SkipReport{}); // the header is no stray text
    // The position counts input bytes, so it includes the header, the blanks before it and the
    // line ends.
    EXPECT_EQ(decoded.position, row.input.size());
  }
}

TEST_P(OptionsTest, DataUriThatIsNotBase64IsRefused) {
  // In turn: no ";base64" at all, no comma after it, an empty header before the comma, and a line
  // end between "base64" and the comma, which is not passed over there.
  for (const std::string text : {"data:text/plain,hello", "data:text/plain;base64", "data:,QUJD",
                                 "  data:image/png;base64\r\n,QUJD"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(ReferenceDecode(text).refused);
    const Converted decoded = Run(Way::Decode, text, Layout(76));
    EXPECT_EQ(decoded.code, B64File::Outcome::DataNotBase64);
    EXPECT_EQ(decoded.failure, "Cannot decode " + Dir.Path("input") +
                                   ": it begins with a data URI whose header does not end in "
                                   "\";base64,\"");
    // A refusal must leave neither an output file nor a temporary one beside the input.
    EXPECT_EQ(Dir.Entries(), std::set<std::string>{"input"});
  }
}

// Text that only begins like a header, or has "data:" further on, is text; a header cut by the
// reads anywhere is still a header.
TEST_P(OptionsTest, HeaderIsToldApartFromTextHoweverTheReadsCutIt) {
  std::mt19937 random(43);
  const std::string payload = ReferenceEncode(RandomBytes(random, 300));
  for (const std::string& text :
       {"data:image/png;base64," + payload, "\n\ndata:;base64," + payload, "dat" + payload,
        "da\r\n" + payload, "QUJDdata:image/png;base64," + payload, "d"s, "data"s}) {
    const ReferenceDecoded expected = ReferenceDecode(text);
    for (size_t most : {1, 2, 3, 5, 7, 4096}) {
      SCOPED_TRACE(testing::Message() << testing::PrintToString(text.substr(0, 12))
                                      << " in reads of " << most);
      FaultScope faults;
      faults.ShortReads(most);
      const Converted decoded = Run(Way::Decode, text, Layout(76));
      ASSERT_EQ(decoded.code,
                expected.loneSymbol ? B64File::Outcome::Damaged : B64File::Outcome::Done);
      EXPECT_EQ(decoded.output, expected.loneSymbol ? "" : expected.bytes);
      EXPECT_EQ(decoded.position, expected.position);
      EXPECT_EQ(decoded.skipped, ReferenceSkips(expected));
      EXPECT_EQ(decoded.dataUri, expected.dataUri);
    }
  }
}

// A strict decode counts nothing of the header.
TEST_P(OptionsTest, StrictDecodeTakesADataUri) {
  // Drives B64File directly because Run offers no way to set the strictness. Kernel and strictness
  // are set before Decode, and the media type is asked for only after it, once the header has been
  // read.
  TempDir dir;
  WriteFile(dir.Path("input"), "data:image/png;base64,QUJD\r\n");
  B64File file(dir.Path("input").c_str());
  file.UseKernel(*GetParam());
  file.SetStrictness(B64File::Strictness::Strict);
  ASSERT_EQ(file.Decode(dir.Path("output").c_str()), B64File::Outcome::Done);
  EXPECT_EQ(ReadFile(dir.Path("output")), "ABC");
  EXPECT_EQ(file.MediaType(), "image/png");
}

INSTANTIATE_TEST_SUITE_P(Kernels, OptionsTest, testing::ValuesIn(KernelsToTest()), KernelTestName);

} // namespace
} // namespace kestravo::test
