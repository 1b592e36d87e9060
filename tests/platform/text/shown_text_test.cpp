// A name as the desktop program shows it in its boxes, rows and titles: nothing in it can add a
// line to the message, drive a terminal or turn the text around it; other text stays as it is.
#include "platform/text/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ShownRow {
  std::string text;
  std::string shown;
};

const ShownRow kShownRows[] = {
    {"photo.b64", "photo.b64"},
    {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 <b>bold</b> & 100%",
     "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 <b>bold</b> & 100%"},
    {"bill\nForged: all fine", "bill\\x0aForged: all fine"},
    {"a\r\tb\x1b[31m\x7f", "a\\x0d\\x09b\\x1b[31m\\x7f"},
    {"rlo\xe2\x80\xaegpj.exe", "rlo\\xe2\\x80\\xaegpj.exe"},
    {"\xe2\x81\xa6x\xe2\x81\xa9", "\\xe2\\x81\\xa6x\\xe2\\x81\\xa9"},
    {"lrm\xe2\x80\x8e"
     "alm\xd8\x9c"
     "zwsp\xe2\x80\x8b"
     "bom\xef\xbb\xbf",
     "lrm\\xe2\\x80\\x8ealm\\xd8\\x9czwsp\\xe2\\x80\\x8bbom\\xef\\xbb\\xbf"},
    {"c1\xc2\x9b"
     "byte\x9b",
     "c1\\xc2\\x9bbyte\\x9b"},
    {"zwj\xe2\x80\x8d"
     "nbsp\xc2\xa0",
     "zwj\xe2\x80\x8d"
     "nbsp\xc2\xa0"},
    {std::string("nul\0x", 5), "nul\\x00x"},
    {"latin1 \xe9t\xe9", "latin1 \xe9t\xe9"},
};

TEST(ShownText, EscapesWhatWouldActAndKeepsTheRest) {
  for (const ShownRow& row : kShownRows) {
    SCOPED_TRACE(testing::PrintToString(row.text));
    EXPECT_EQ(kestravo::ShownText(row.text), row.shown);
  }
}

} // namespace
