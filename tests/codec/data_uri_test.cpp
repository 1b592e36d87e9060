// Reading the header of a data URI at the start of a text, as the decoder and the desktop's paste
// read it.
#include "codec/data_uri.h"

#include <gtest/gtest.h>

namespace {

using Kind = DataUriHeader::Kind;

// One call of ReadDataUriHeader and the header expected back; rows that share a text and differ in
// wholeText show what the end of input decides.
struct HeaderRow {
  std::string text;
  // True when no more text can follow. "dat" is then None, but with false it is Unfinished, since
  // the rest of "data:" may still arrive.
  bool wholeText;
  Kind found;
  // Expected in lower case, and empty both when the URI names no type and when the type is
  // malformed.
  std::string mediaType;
  std::string parameters;
  // Counted from the start of the text, leading blanks and line ends included: 4 + "data:" 5 +
  // "text/plain" 10 + ";charset=utf-8" 14 + ";base64," 8 = 41.
  size_t payloadOffset;
};

const HeaderRow kHeaderRows[] = {
    {"data:image/png;base64,iVBORw0K", true, Kind::Base64, "image/png", "", 22},
    {"DATA:Image/PNG;BASE64,iVBO", true, Kind::Base64, "image/png", "", 22},
    {"\r\n \tdata:text/plain;charset=utf-8;base64,aGk=", true, Kind::Base64, "text/plain",
     "charset=utf-8", 41},
    {"data:;base64,aGk=", true, Kind::Base64, "", "", 13},
    {"data:;charset=utf-8;base64,aGk=", true, Kind::Base64, "", "charset=utf-8", 27},
    {"data:base64,aGk=", true, Kind::NotBase64, "", "", 0}, // ";base64" it must be
    {"data:text/plain,hello", true, Kind::NotBase64, "", "", 0},
    {"data:text/plain;base64", true, Kind::NotBase64, "", "", 0},
    {"data:text/plain;base64", false, Kind::Unfinished, "", "", 0},
    {"data:text/plain\r\n;base64,aGk=", false, Kind::NotBase64, "", "", 0},
    {"data:image/png;base64" + std::string(5000, 'x') + ",", false, Kind::TooLong, "", "", 0},
    {"dat", false, Kind::Unfinished, "", "", 0},
    {"dat", true, Kind::None, "", "", 0},
    {"  \r\n", false, Kind::Unfinished, "", "", 0},
    {"", true, Kind::None, "", "", 0},
    {"QUJD", false, Kind::None, "", "", 0},
    {"datQ", false, Kind::None, "", "", 0},
    {"x data:image/png;base64,", true, Kind::None, "", "", 0}, // only at the start
    // A media type that is no type/subtype is not passed on; the data still is.
    {"data:\x1b[31m/../x;base64,QUJD", true, Kind::Base64, "", "", 23},
    {"data:image/png x;base64,QUJD", true, Kind::Base64, "", "", 24},
    {"data:image/../../etc;base64,QUJD", true, Kind::Base64, "", "", 28},
};

class DataUriHeaderTest : public testing::TestWithParam<HeaderRow> {};

TEST_P(DataUriHeaderTest, ReadsWhatTheTextBeginsWith) {
  const HeaderRow& row = GetParam();
  const DataUriHeader header = ReadDataUriHeader(row.text, row.wholeText);
  EXPECT_EQ(header.Found, row.found);
  // Checked for every kind, so a header that is not Base64 must leave both strings empty.
  EXPECT_EQ(header.MediaType, row.mediaType);
  EXPECT_EQ(header.Parameters, row.parameters);
  // In other rows the offset of 0 is only a filler and is not compared.
  if (row.found == Kind::Base64) {
    EXPECT_EQ(header.PayloadOffset, row.payloadOffset);
  }
}

INSTANTIATE_TEST_SUITE_P(Headers, DataUriHeaderTest, testing::ValuesIn(kHeaderRows),
                         [](const testing::TestParamInfo<HeaderRow>& info) {
                           // GoogleTest allows no punctuation in these names, so a failing row is
                           // found by its zero-based place in kHeaderRows; inserting a row renames
                           // those after it.
                           return "Row" + std::to_string(info.index);
                         });

} // namespace
