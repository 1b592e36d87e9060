// The cases that matter, one a row, through every kernel: known vectors, the line length edges,
// the decoder's rules for line ends, "=" and stray bytes, what it reports as skipped, and the
// percentage.
#include "support/conversion.h"
#include "support/reference_codec.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace kestravo::test {
namespace {

using namespace std::string_literals;

struct Row {
  std::string input;
  std::string output;
};

std::string Repeat(std::string_view piece, size_t times) {
  std::string text;
  for (size_t k = 0; k < times; ++k)
    text += piece;
  return text;
}

class EdgeCaseTest : public testing::TestWithParam<const kernels::Kernel*> {
protected:
  // Each row holds for the reference model and for the codec alike.
  void ExpectRows(Way way, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message()
                   << WayName(way) << " of " << testing::PrintToString(row.input));
      const std::string model =
          way == Way::Encode ? ReferenceEncode(row.input) : ReferenceDecode(row.input).bytes;
      EXPECT_EQ(model, row.output);
      const Converted converted = Convert(Dir, way, row.input, *GetParam());
      EXPECT_EQ(converted.code, B64File::Outcome::Done);
      EXPECT_EQ(converted.done, 1);
      EXPECT_EQ(converted.output, row.output);
      // nothing in these rows is worth a word
      if (way == Way::Decode) {
        EXPECT_EQ(ReferenceSkips(ReferenceDecode(row.input)), B64File::SkipReport{});
        EXPECT_EQ(converted.skipped, B64File::SkipReport{});
      }
    }
  }

  TempDir Dir;
};

TEST_P(EdgeCaseTest, EncodeWritesMimeLines) {
  const std::string line75 = Repeat("QUJD", 18) + "QUI";
  ExpectRows(
      Way::Encode,
      {
          {"", ""},
          {"A", "QQ==\r\n"},
          {"AB", "QUI=\r\n"},
          {"ABC", "QUJD\r\n"},
          {"f", "Zg==\r\n"},
          {"fo", "Zm8=\r\n"},
          {"foo", "Zm9v\r\n"},
          {"foob", "Zm9vYg==\r\n"},
          {"fooba", "Zm9vYmE=\r\n"},
          {"foobar", "Zm9vYmFy\r\n"},
          {Repeat("ABC", 18) + "AB", line75 + "=\r\n"},     // 56 bytes: padding ends the line
          {Repeat("ABC", 19), Repeat("QUJD", 19) + "\r\n"}, // 57 bytes: one line, no empty one
          {Repeat("ABC", 19) + "A", Repeat("QUJD", 19) + "\r\nQQ==\r\n"}, // 58 bytes
      });
}

TEST_P(EdgeCaseTest, DecodeFollowsItsRules) {
  const std::string line = Repeat("QUJD", 19);
  ExpectRows(Way::Decode,
             {
                 {"", ""},
                 {"QUJD\r\n", "ABC"},
                 {"QUI=\r\n", "AB"},
                 {"QQ==\r\n", "A"},
                 {"QQ", "A"},
                 {"QUJD", "ABC"},                         // a last line without a line end
                 {"QU\r\nJD\r\n", "ABC"},                 // groups run across lines
                 {"QUJD\nQUJD\n", "ABCABC"},              // LF line ends lose nothing
                 {"QUJD\rQUJD\r", "ABCABC"},              // nor do CR line ends
                 {"QUJD\r\rQUJD\n\r\nQUJD", "ABCABCABC"}, // empty lines of every kind
                 {"\r\n\n\r\r\n", ""},
                 {Repeat("QUJD", 50) + "\r\n",
                  Repeat("ABC", 50)}, // a line longer than 81 is decoded whole
                 {line + "\r\n" + line + "\n" + line + "\r", Repeat("ABC", 57)},
                 {"Q U\tJD\r\n", "ABC"}, // blanks and tabs are skipped unsaid
                 {Repeat("QUJD", 9) + "Q U\tJD" + Repeat("QUJD", 9) + "\r\n", Repeat("ABC", 19)},
             });
}

// Padding ends the group in progress, so texts joined one after another decode whole: one "="
// after three symbols, two after two, with line ends and blanks allowed between.
TEST_P(EdgeCaseTest, DecodeEndsAGroupAtEachPad) {
  ExpectRows(Way::Decode, {
                              {"QQ==QUJD", "AABC"},
                              {"QUI=QUJD\r\n", "ABABC"},
                              {"QQ==\r\nQUI=\r\nQUJD\r\n", "AABABC"},
                              {"QQ\r\n==QUJD", "AABC"}, // the group ends across a line end
                              {"QQ=\r\n=QUJD", "AABC"}, // and between its two "="
                              {"QQ= \t=QUJD", "AABC"},
                              {"QUI\n=\nQUJD", "ABABC"},
                              {"QUJDQQ==QUJD", "ABCAABC"},
                              {Repeat("QUJD", 10) + "QQ==" + Repeat("QUJD", 8) + "\r\n",
                               Repeat("ABC", 10) + "A" + Repeat("ABC", 8)},
                          });
}

struct SkipRow {
  std::string input;
  std::string output;
  B64File::SkipReport skipped;
};

// What is no symbol, line end, blank, tab or padding is skipped and counted, with the offset of
// the first; a group ended with a single symbol is reported as well, with where it began, and
// fails the decode unless it is told to go on.
TEST_P(EdgeCaseTest, DecodeCountsWhatItSkips) {
  const std::string line = Repeat("QUJD", 19);
  const std::vector<SkipRow> rows = {
      {"QUJD\r\n", "ABC", {}},
      {"Q U\tJ\x7f\x80\xff"
       "D\r\n",
       "ABC",
       {3, 5, false}},
      {"QU\0JD\r\n"s, "ABC", {1, 2, false}}, // a zero byte does not end its line
      {"QU-J_D\r\n", "ABC", {2, 2, false}},  // base64url symbols are not ours
      {"Q", "", {0, 0, true, 0}},
      {"QUJDQ\r\n", "ABC", {0, 0, true, 4}},
      // An "=" that is no padding is a stray byte, and the group goes on past it.
      {"QU=JD", "ABC", {1, 2, false}},
      {"QQ=QUJD", "\x41\x04\x14\x24", {1, 2, false}}, // one "=" after two symbols is not enough
      {"QQ=", "A", {1, 2, false}},
      {"QQ=*=QUJD", "\x41\x04\x14\x24", {3, 2, false}},
      {"=QUJD", "ABC", {1, 0, false}},
      {"\r\n=\r\n", "", {1, 2, false}},
      {"QUI==\r\n", "AB", {1, 4, false}},
      {"QUJD====QUJD=", "ABCABC", {5, 4, false}},
      {"Q=QUJD", "\x41\x05\x09", {1, 1, true, 5}},
      {"Q*=QUJD", "\x41\x05\x09", {2, 1, true, 6}},
      {Repeat("QUJD", 10) + "QU=JD" + Repeat("QUJD", 8) + "\r\n", Repeat("ABC", 19),
       {1, 42, false}},
      {line.substr(0, 37) + "-" + line.substr(37) + "\r\n", Repeat("ABC", 19), {1, 37, false}},
      {line + "\r\n" + line.substr(0, 70) + "\x01\x02" + line.substr(70) + "\r\n",
       Repeat("ABC", 38),
       {2, 78 + 70, false}},
  };
  for (const SkipRow& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.input));
    const ReferenceDecoded model = ReferenceDecode(row.input);
    EXPECT_EQ(model.bytes, row.output);
    EXPECT_EQ(ReferenceSkips(model), row.skipped);
    const Converted converted = Convert(Dir, Way::Decode, row.input, *GetParam());
    EXPECT_EQ(converted.code,
              row.skipped.LoneSymbol ? B64File::Outcome::Damaged : B64File::Outcome::Done);
    EXPECT_EQ(converted.skipped, row.skipped);
    const Converted forgiven = Convert(Dir, Way::Decode, row.input, *GetParam(),
                                       ReferenceOptions(), B64File::Strictness::Forgiving);
    EXPECT_EQ(forgiven.code, B64File::Outcome::Done);
    EXPECT_EQ(forgiven.output, row.output);
    EXPECT_EQ(forgiven.skipped, row.skipped);
  }
}

TEST_P(EdgeCaseTest, EveryByteValueRoundTrips) {
  std::string bytes;
  for (int value = 0; value < 256; ++value)
    bytes += static_cast<char>(value);
  const Converted encoded = Convert(Dir, Way::Encode, bytes, *GetParam());
  ASSERT_EQ(encoded.code, B64File::Outcome::Done);
  EXPECT_EQ(Convert(Dir, Way::Decode, encoded.output, *GetParam()).output, bytes);
}

TEST_P(EdgeCaseTest, DecodeEndsAtTheEndOfTheFile) {
  for (const std::string text : {"QUJD", "QUJD\r", "QUJD\r\n", "QUJD\n\n", "QU\r\rJD"}) {
    EXPECT_EQ(Convert(Dir, Way::Decode, text, *GetParam()).position, text.size())
        << testing::PrintToString(text);
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, EdgeCaseTest, testing::ValuesIn(KernelsToTest()), KernelTestName);

TEST(Percent, FollowsThePositionOfAThreeByteInput) {
  TempDir dir;
  WriteFile(dir.Path("in"), "abc");
  B64File file(dir.Path("in").c_str());
  EXPECT_EQ(file.InputSize(), 3u);
  for (int expected : {0, 33, 66, 100}) {
    EXPECT_EQ(file.Percent(), expected);
    file.Advance(1);
  }
}

// An input measured empty may be a file of /proc that has content: like a pipe, it is at 0 until
// its conversion has ended.
TEST(Percent, OfAnInputMeasuredEmptyIsHundredOnceConverted) {
  TempDir dir;
  WriteFile(dir.Path("in"), "");
  B64File file(dir.Path("in").c_str());
  EXPECT_EQ(file.InputSize(), 0u);
  EXPECT_EQ(file.Percent(), 0);
  ASSERT_EQ(file.Encode(dir.Path("out").c_str()), B64File::Outcome::Done);
  EXPECT_EQ(file.Percent(), 100);
  EXPECT_EQ(ReadFile(dir.Path("out")), "");
}

TEST(Percent, OfAPipeIsZeroAndItsSizeUnknown) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  {
    B64File file(ends[0], "pipe");
    EXPECT_EQ(file.InputSize(), ~uint64_t{0});
    EXPECT_EQ(file.Percent(), 0);
  }
  close(ends[0]);
  close(ends[1]);
}

// Sizes and positions are 64-bit: a sparse file of 5 GiB is measured whole.
TEST(Percent, CountsBeyondFourGibibytes) {
  TempDir dir;
  const std::string path = dir.Path("sparse");
  const uint64_t size = uint64_t{5} << 30;
  WriteFile(path, "");
  std::filesystem::resize_file(path, size);
  B64File file(path.c_str());
  EXPECT_EQ(file.InputSize(), size);
  file.Advance(size / 10 * 9);
  EXPECT_EQ(file.Percent(), 90);
}

} // namespace
} // namespace kestravo::test
