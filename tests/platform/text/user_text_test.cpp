// Texts for the user: what a text names goes in once, where its translation says, and a name
// that holds "%2" or a "%" stays as it is; without a catalog for the language a text is English.
#include "platform/text/user_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// Each text gets two arguments; one that names no %N is left out.
struct FillRow {
  std::string_view text;
  std::string_view first;
  std::string_view second;
  std::string filled;
};

const FillRow kFillRows[] = {
    {"Cannot open %1: %2", "a.b64", "No such file", "Cannot open a.b64: No such file"},
    {"%2 : %1", "first", "second", "second : first"}, // a translation may turn them round
    {"Cannot open %1: %2", "100%2.b64", "x", "Cannot open 100%2.b64: x"}, // names stay whole
    {"100% done", "x", "y", "100% done"},                                 // a "%" before no digit
    {"%3 and %1", "a", "b", "%3 and a"}, // a number with no argument
    {"%%1", "x", "y", "%x"},
    {"ends in %", "x", "y", "ends in %"},
    {"", "x", "y", ""},
};

TEST(UserTextTest, FillInPutsEachArgumentInItsPlaceOnce) {
  for (const FillRow& row : kFillRows)
    EXPECT_EQ(kestravo::FillIn(row.text, {row.first, row.second}), row.filled) << row.text;
  EXPECT_EQ(kestravo::FillIn("%1 left", {"0:07"}), "0:07 left");
}

std::string Shouting(const char*, const char* source) {
  return std::string(source) + "!";
}

TEST(UserTextTest, TheCatalogHandedOverTranslatesAndGettextIsTheDefault) {
  // The tests run in the C locale, where gettext gives every text as it is written.
  EXPECT_EQ(kestravo::UserText("kestravo-cli", "standard input"), "standard input");
  kestravo::SetTextCatalog(&Shouting);
  EXPECT_EQ(kestravo::UserText("kestravo-cli", "standard input"), "standard input!");
  kestravo::SetTextCatalog(nullptr);
  EXPECT_EQ(kestravo::UserText("kestravo-cli", "standard input"), "standard input");
}

} // namespace
