/*
 * Checks the fixed-width text fields of the settings record, then two functions that interpret
 * typed text: one splits a list of file patterns, the other expands a home path. Most tests walk a
 * table of inputs and expected results, and the last one changes HOME for the whole process while
 * it runs.
 */
#include "settings/b64settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(B64SettingsTest, NewRecordIsAllZero) {
  B64Settings record;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  for (std::size_t i = 0; i < sizeof record; ++i)
    ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(B64SettingsTest, FieldTextStopsAtTerminatorOrWidth) {
  char field[5] = {'a', 'b', 0, 'x', 'y'};
  EXPECT_EQ(FieldText(field), "ab");
  EXPECT_TRUE(FieldIsTerminated(field));
  // No zero byte here, so only the array's width of 5 can end the text.
  const char full[5] = {'a', 'b', 'c', 'd', 'e'};
  EXPECT_EQ(FieldText(full), "abcde");
  EXPECT_FALSE(FieldIsTerminated(full));
}

struct SetCase {
  std::string text;
  std::string stored;
};

TEST(B64SettingsTest, SetFieldCutsToWidthLessOneAndZeroFillsTheRest) {
  const SetCase cases[] = {
      {"", ""},
      {"*.b64", "*.b64"},
      {"*.abcdefghijkl", "*.abcdefghijkl"},           // 14 characters: fits exactly
      {"*.abcdefghijklm", "*.abcdefghijkl"},          // 15: cut
      {"*.abcdefghijk\xC3\xA9", "*.abcdefghijk"},     // a cut inside a two-byte character drops it
      {"*.abcdefghij\xE2\x82\xAC", "*.abcdefghij"},   // and inside a three-byte one
      {"*.abcdefghi\xF0\x9F\x98\x80", "*.abcdefghi"}, // and after three bytes of a four-byte one
  };
  for (const auto& c : cases) {
    B64Settings record;
    // A new record is already zero, so without this fill the check below would pass even if
    // SetField wrote only the text.
    std::memset(record.Extension, 'Q', sizeof record.Extension);
    SetField(record.Extension, c.text);
    EXPECT_EQ(FieldText(record.Extension), c.stored) << c.text;
    // Starts at the terminator: 13 kept characters leave bytes 13 and 14 to be zero, 14 leave only
    // byte 14.
    for (std::size_t i = c.stored.size(); i < sizeof record.Extension; ++i)
      ASSERT_EQ(record.Extension[i], 0) << c.text << " byte " << i;
  }
}

struct PatternCase {
  std::string stored;
  std::vector<std::string> patterns;
};

// The spellings people type in the extension field, and what each reader takes from them.
TEST(B64SettingsTest, Base64PatternsReadsEverySpellingAlike) {
  using List = std::vector<std::string>;
  // Blanks, tabs and semicolons separate, and runs of them add no empty pattern. A bare word gains
  // "*.", a leading dot gains "*", and "mail.b64" stays whole.
  const PatternCase cases[] = {
      {"*.b64", List{"*.b64"}},
      {"b64", List{"*.b64"}},
      {".b64", List{"*.b64"}},
      {"*.b64;*.txt", List{"*.b64", "*.txt"}},
      {"*.b64 *.txt", List{"*.b64", "*.txt"}},
      {"b64; txt", List{"*.b64", "*.txt"}},
      {" .b64\t;;txt ", List{"*.b64", "*.txt"}},
      {"*.*", List{"*.*"}},
      {"mail.b64", List{"mail.b64"}},
      {"*.[bB]64", List{"*.[bB]64"}},
      {"", List{}},
      {" ; ", List{}},
      {".", List{}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Base64Patterns(c.stored), c.patterns) << '"' << c.stored << '"';
}

// A leading "~" is the home folder, as a shell reads it; nothing else changes.
TEST(B64SettingsTest, ExpandHomeReadsALeadingTilde) {
  const char* old = std::getenv("HOME");
  // Copied before setenv, which may invalidate the text that old points to; afterwards old is only
  // tested for null.
  const std::string saved = old ? old : "";
  setenv("HOME", "/home/ann", 1);
  const std::pair<std::string, std::string> cases[] = {
      {"~", "/home/ann"},
      {"~/Downloads", "/home/ann/Downloads"},
      {"/srv/~/x", "/srv/~/x"},
      {"~bob/x", "~bob/x"},
      {"", ""},
  };
  for (const auto& [typed, expanded] : cases)
    EXPECT_EQ(ExpandHome(typed), expanded) << typed;
  // An unset HOME and an empty one both leave saved empty, so old decides which to restore.
  if (old) {
    setenv("HOME", saved.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

} // namespace
