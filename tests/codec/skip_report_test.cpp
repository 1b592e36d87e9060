// What a decode tells about the bytes it skipped, in words, and what a strict decode does with
// them: it fails, makes no output file and leaves an existing one as it was.
#include "codec/b64file.h"
#include "support/conversion.h"
#include "support/test_name.h"

#include <gtest/gtest.h>

namespace kestravo::test {
namespace {

using namespace std::string_literals;

constexpr char kOldContents[] = "the file that was there before";

struct TextRow {
  std::string name; // the row's part of the test's name
  std::string input;
  std::string text; // what SkipText says after a lenient decode
  std::string why;  // what a strict decode's failure says after the input's name
  std::string damage = {}; // what a lenient decode's failure says, when it fails
};

// A row shows as its name, in test listings too, so that every run names its tests alike.
void PrintTo(const TextRow& row, std::ostream* out) {
  *out << row.name;
}

const TextRow kRows[] = {
    {"clean", "QUJD\r\nQUI=\r\n", "", ""},
    {"blanks and tabs", "QU\tJ D\r\n", "", ""}, // no news
    {"one stray byte", "QU.JD\r\n", "1 byte is not Base64 and was skipped, at byte 2",
     "1 byte is not Base64, at byte 2"},
    {"three stray bytes", "QUJD\r\n\0\0Q.UJD\r\n"s,
     "3 bytes are not Base64 and were skipped, the first at byte 6",
     "3 bytes are not Base64, the first at byte 6"},
    {"equals sign that is no padding", "QU=JD\r\n",
     "1 byte is not Base64 and was skipped, at byte 2", "1 byte is not Base64, at byte 2"},
    {"joined encodings", "QQ==QUJD\r\n", "", ""},
    {"lone symbol", "QUJDQ\r\n", "a group held a single symbol, whose 6 bits were lost",
     "the text is damaged at byte 4: a group holds a single symbol",
     "the text is damaged at byte 4: a group holds a single symbol"},
    {"stray byte and lone symbol", "QU*JD\r\nQ",
     "1 byte is not Base64 and was skipped, at byte 2; a group held a single symbol, "
     "whose 6 bits were lost",
     "1 byte is not Base64, at byte 2", "the text is damaged at byte 7: a group holds a single symbol"},
    {"padding bits that are not zero", "QUJDSB==\r\n", "",
     "the text is damaged at byte 4: its padding bits are not zero"},
};

class SkipReportTest : public testing::TestWithParam<TextRow> {
protected:
  TempDir Dir;
  const std::string In = Dir.Path("input");
  const std::string Out = Dir.Path("output");
};

TEST_P(SkipReportTest, LenientDecodeSaysWhatItSkipped) {
  const TextRow& row = GetParam();
  WriteFile(In, row.input);
  WriteFile(Out, kOldContents);
  B64File file(In.c_str());
  if (!row.damage.empty()) {
    // Bits would be lost: the decode fails and the old file stays.
    ASSERT_EQ(file.Decode(Out.c_str()), B64File::Outcome::Damaged);
    EXPECT_EQ(file.FailureText(), "Cannot decode " + In + ": " + row.damage);
    EXPECT_EQ(file.SkipText(), row.text);
    EXPECT_EQ(ReadFile(Out), kOldContents);
    return;
  }
  ASSERT_EQ(file.Decode(Out.c_str()), B64File::Outcome::Done);
  EXPECT_EQ(file.SkipText(), row.text);
  EXPECT_EQ(file.FailureText(), "");
  EXPECT_EQ(ReadFile(Out), ReferenceDecode(row.input).bytes);
}

TEST_P(SkipReportTest, ForgivingDecodeWritesTheRestAnyway) {
  const TextRow& row = GetParam();
  WriteFile(In, row.input);
  B64File file(In.c_str());
  file.SetStrictness(B64File::Strictness::Forgiving);
  ASSERT_EQ(file.Decode(Out.c_str()), B64File::Outcome::Done);
  EXPECT_EQ(file.SkipText(), row.text);
  EXPECT_EQ(ReadFile(Out), ReferenceDecode(row.input).bytes);
}

TEST_P(SkipReportTest, StrictDecodeFailsOnWhatItWouldSkip) {
  const TextRow& row = GetParam();
  WriteFile(In, row.input);
  WriteFile(Out, kOldContents);
  B64File file(In.c_str());
  file.SetStrictness(B64File::Strictness::Strict);
  const B64File::Outcome code = file.Decode(Out.c_str());
  EXPECT_EQ(file.DecodeDone().load(std::memory_order_acquire), 1);
  if (row.why.empty()) {
    EXPECT_EQ(code, B64File::Outcome::Done);
    EXPECT_EQ(ReadFile(Out), ReferenceDecode(row.input).bytes);
    return;
  }
  EXPECT_EQ(code, B64File::Outcome::NotBase64);
  EXPECT_EQ(file.Result(), B64File::Outcome::NotBase64);
  EXPECT_EQ(file.FailureText(), "Cannot decode " + In + ": " + row.why);
  EXPECT_EQ(file.SkipText(), row.text);
  EXPECT_EQ(ReadFile(Out), kOldContents);
  EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"input", "output"}));
}

INSTANTIATE_TEST_SUITE_P(Texts, SkipReportTest, testing::ValuesIn(kRows),
                         [](const auto& info) { return TestNameOf(info.param.name); });

// A strict decode whose output does not exist yet makes none.
TEST(StrictDecode, MakesNoNewFile) {
  TempDir dir;
  WriteFile(dir.Path("input"), "QUJD\r\n\x89PNG\r\n");
  B64File file(dir.Path("input").c_str());
  file.SetStrictness(B64File::Strictness::Strict);
  EXPECT_EQ(file.Decode(dir.Path("output").c_str()), B64File::Outcome::NotBase64);
  EXPECT_EQ(file.Skipped(), (B64File::SkipReport{1, 6, false}));
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"input"});
}

// Strictness is about Base64 text: encoding takes any bytes and reports nothing skipped.
TEST(StrictDecode, EncodingSkipsNothing) {
  TempDir dir;
  WriteFile(dir.Path("input"), "\0 not Base64 at all \xff"s);
  B64File file(dir.Path("input").c_str());
  file.SetStrictness(B64File::Strictness::Strict);
  ASSERT_EQ(file.Encode(dir.Path("output").c_str()), B64File::Outcome::Done);
  EXPECT_EQ(file.Skipped(), B64File::SkipReport{});
  EXPECT_EQ(file.SkipText(), "");
}

// The count and the first offset are the input's own, across the reader's blocks.
TEST(SkipReport, CountsAcrossBlocks) {
  TempDir dir;
  std::string text = WrappedText(std::string(3 * B64File::kDecodeBlock, 'x'), 76, "\r\n");
  const size_t first = B64File::kDecodeBlock + 5;
  for (size_t at = first; at < text.size(); at += 1000)
    text[at] = '.';
  WriteFile(dir.Path("input"), text);
  B64File file(dir.Path("input").c_str());
  file.SetStrictness(B64File::Strictness::Forgiving);
  ASSERT_EQ(file.Decode(dir.Path("output").c_str()), B64File::Outcome::Done);
  const ReferenceDecoded expected = ReferenceDecode(text);
  EXPECT_EQ(file.Skipped(), ReferenceSkips(expected));
  EXPECT_EQ(file.Skipped().FirstOffset, first);
}

} // namespace
} // namespace kestravo::test
