#include "platform/mime/media_type.h"

#include "support/media_types.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace kestravo::test {
namespace {

using mime::Database;

const Database& TestDatabase() {
  static const Database database({TestDataFolder()});
  return database;
}

TEST(MediaType, TheTableOfKindsByNameAndContent) {
  ASSERT_FALSE(TestDatabase().IsEmpty()) << "no " << TestDataFolder() << "/mime/mime.cache";
  TempDir dir;
  for (const MediaTypeCase& row : MediaTypeCases()) {
    SCOPED_TRACE(row.name + " " + row.type);
    EXPECT_EQ(TestDatabase().TypeOf(row.name, row.content), row.type);
    EXPECT_EQ(TestDatabase().SuffixOf(row.type), row.suffix);
    // The same from the file, by its path; a name that tells nothing leaves it to the content.
    const std::string path = dir.Path(row.name.empty() ? "nameless" : row.name);
    WriteFile(path, row.content);
    EXPECT_EQ(TestDatabase().TypeOfFile(path), row.type);
  }
}

// The name decides when only one type claims it, whatever the content; letters' case does not
// count; the longest pattern and whole names beat a suffix; content decides where the name
// tells nothing.
TEST(MediaType, NamesAsAFileManagerReadsThem) {
  const struct {
    const char* name;
    std::string content;
    const char* type;
  } rows[] = {
      {"photo.txt", kPngStart, "text/plain"},
      {"PEOPLE.CSV", "a,b\n", "text/csv"},
      {"backup.tar.gz", "\x1f\x8b\x08", "application/x-compressed-tar"},
      {"archive.gz", "\x1f\x8b\x08", "application/gzip"},
      {"Makefile", "all:\n", "text/x-makefile"},
      {"/some/folder.d/dot.png", kPngStart, "image/png"},
      {"noise", std::string("\x01\x02\x03\x04", 4), "application/octet-stream"},
      {"page", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n",
       "image/svg+xml"},
      {"empty.csv", "", "text/csv"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(TestDatabase().TypeOf(row.name, row.content), row.type);
  }
}

TEST(MediaType, SuffixesOfTypesAndTheirAliases) {
  const struct {
    const char* type;
    const char* suffix;
  } rows[] = {
      {"image/png", "png"},      {"image/pjpeg", "jpg"},
      {" Image/PNG ", "png"},    {"application/pdf", "pdf"},
      {"text/plain", "txt"},     {"application/x-kestravo-nothing", ""},
      {"", ""},                  {"application/octet-stream", ""},
      {"text/../../passwd", ""}, {"image/png/../x", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.type);
    EXPECT_EQ(TestDatabase().SuffixOf(row.type), row.suffix);
  }
}

// A damaged database, such as a truncated or overwritten mime.cache in the user's own data
// folder, gives the answers of none, and never a crash; the folders after it still count.
TEST(MediaType, ADamagedDatabaseIsPassedOver) {
  const std::string whole = ReadFile(TestDataFolder() + "/mime/mime.cache");
  ASSERT_GT(whole.size(), 4096u);
  TempDir dir;
  std::string garbage = whole;
  for (std::size_t i = 40; i < garbage.size(); i += 7)
    garbage[i] = static_cast<char>(0xff);
  for (const std::string& content : {whole.substr(0, 4096), whole.substr(0, 41), garbage}) {
    ASSERT_TRUE(std::filesystem::create_directories(dir.Path("mime")) ||
                std::filesystem::is_directory(dir.Path("mime")));
    WriteFile(dir.Path("mime/mime.cache"), content);
    const Database alone({dir.Path("")});
    for (const MediaTypeCase& row : MediaTypeCases()) {
      const std::string type = alone.TypeOf(row.name, row.content);
      EXPECT_FALSE(type.empty());
      alone.SuffixOf(type);
    }
    const Database before({dir.Path(""), TestDataFolder()});
    EXPECT_EQ(before.TypeOf("", kPngStart), "image/png");
  }
}

TEST(MediaType, NoDatabaseTellsByTextAlone) {
  const Database none({"/nonexistent"});
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(none.TypeOf("dot.png", kPngStart), "application/octet-stream");
  EXPECT_EQ(none.TypeOf("notes.md", "# Notes\n"), "text/plain");
  EXPECT_EQ(none.TypeOf("", ""), "application/x-zerosize");
  EXPECT_EQ(none.SuffixOf("image/png"), "");
}

TEST(MediaType, WhatMayStandInADataUri) {
  EXPECT_TRUE(mime::IsMediaType("image/png"));
  EXPECT_TRUE(mime::IsMediaType("text/plain;charset=utf-8"));
  EXPECT_FALSE(mime::IsMediaType("image"));
  EXPECT_FALSE(mime::IsMediaType("image/"));
  EXPECT_FALSE(mime::IsMediaType("text/plain;charset"));
  EXPECT_FALSE(mime::IsMediaType("text/pl#in"));
  EXPECT_FALSE(mime::IsMediaType(""));
}

} // namespace
} // namespace kestravo::test
