// Mails as other programs write them: which texts are mails, the names their parts get, and the
// exact bytes of every Base64 part, each in a file of its own.
#include "mail/mail_file.h"
#include "mail/mail_start.h"
#include "mail/part_name.h"
#include "support/parallel_tuning.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kestravo::test {
namespace {

using mail::LooksLikeMail;
using mail::MailFile;
using mail::SafePartName;

TEST(LooksLikeMail, HeaderFieldsAtTheStartMakeAMail) {
  struct Row {
    const char* text;
    bool mail;
  };
  const Row rows[] = {
      {"From: a@b\r\nTo: c@d\r\nSubject: hi\r\n\r\nbody", true},
      {"Received: from x\n\tby y\nMessage-ID: <1@x>\n", true},
      {"From a@b Sat Jan  2 10:00:00 2027\nFrom: a@b\nDate: now\n\nhi", true},
      {"\xEF\xBB\xBFMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=x\n\n", true},
      // the start ends inside a header that is fine so far
      {"Return-Path: <a@b>\nReceived: from somewhere by some", true},
      {"Subject: one field alone\n\nbody", false},
      {"X-One: 1\nX-Two: 2\n\n", false}, // fields, but none that a mail carries
      {"QUJDRA==\r\n", false},
      {"-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\nDEK-Info: x\n\nQUJD", false},
      {"begin-base64 644 x\nQUJD\n====\n", false},
      {"data:text/plain;base64,QUJD", false},
      {"Dear Ann,\nFrom: me\nTo: you\n", false},
      {" From: a@b\nTo: c@d\n", false},
      {"", false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(LooksLikeMail(row.text), row.mail) << row.text;
}

TEST(SafePartName, ANameFromAMailStaysInItsFolderAndShowsAsWhatItIs) {
  const std::map<std::string, std::string> rows = {
      {"report.pdf", "report.pdf"},
      {"../../x", "x"},
      {"/etc/passwd", "passwd"},
      {"C:\\Users\\ann\\win.doc", "win.doc"},
      {"r\u202Egnp.exe", "rgnp.exe"},
      {"a\u2066b\u2069\u200Ec\u200F", "abc"},
      {"in\u200Bvisible\u2060\uFEFF\u00AD.txt", "invisible.txt"},
      {"bell\a\r\nname\x7F", "bellname"},
      {"\xC2\x9B"
       "31m.txt",
       "31m.txt"}, // C1 control, the terminal's CSI
      {"bad\xFFutf8", "bad_utf8"},
      {"..", ""},
      {". .hidden ", "hidden"},
      {"", ""},
      {"\u202E", ""},
      {"naïve résumé.txt", "naïve résumé.txt"},
  };
  for (const auto& [given, safe] : rows)
    EXPECT_EQ(SafePartName(given), safe) << given;
}

TEST(SafePartName, ALongNameIsCutInItsStemAtACharacter) {
  const std::string stem(300, 'a');
  EXPECT_EQ(SafePartName(stem + ".tar.gz"), std::string(252, 'a') + ".gz");
  // two bytes each: the cut falls between characters, never inside one
  std::string wide;
  for (int i = 0; i < 200; ++i)
    wide += "é";
  const std::string cut = SafePartName(wide + ".txt");
  EXPECT_LE(cut.size(), mail::kMostNameBytes);
  EXPECT_EQ(cut, wide.substr(0, 250) + ".txt");
}

// Makes the mails of make_mails.py in dir; each case is NAME.eml with NAME.want/ beside it.
std::vector<std::string> MakeMails(const TempDir& dir) {
  const std::string command =
      std::string("python3 ") + KESTRAVO_SOURCE_DIR + "/tests/mail/make_mails.py " + dir.Path("");
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream list(dir.Path("cases"));
  std::vector<std::string> cases;
  for (std::string line; std::getline(list, line);)
    cases.push_back(line);
  return cases;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> FolderContent(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files[entry.path().filename().string()] = ReadFile(entry.path().string());
  return files;
}

std::string MediaSuffix(std::string_view type) {
  return type == "image/gif" ? "gif" : "";
}

// Each mail is decoded twice: by the pipeline of one converting thread, and with the parallel
// path taken from 1 MiB on, whose threads read the large part by offsets within it.
TEST(MailFile, EveryBase64PartGivesItsExactBytesUnderASafeName) {
  TempDir dir;
  const std::vector<std::string> cases = MakeMails(dir);
  ASSERT_GE(cases.size(), 8u);
  for (const size_t threads : {1, 4}) {
    for (const std::string& name : cases) {
      SCOPED_TRACE(name + " with " + std::to_string(threads) + " threads");
      const ParallelTuning tuning(threads, uint64_t{1} << 20);
      const std::string got = dir.Path(name + ".got" + std::to_string(threads));
      std::filesystem::create_directory(got);
      const MailFile mail(dir.Path(name + ".eml"), MediaSuffix);
      ASSERT_EQ(mail.Status(), MailFile::Result::Read) << mail.FailureText(name);
      for (size_t index = 0; index < mail.Parts().size(); ++index) {
        const std::unique_ptr<B64File> part = mail.PartInput(index, name);
        part->SetExistingOutput(B64File::ExistingOutput::Keep);
        const std::string target = got + "/" + mail.Parts()[index].Name;
        EXPECT_EQ(part->Decode(target.c_str()), B64File::Outcome::Done) << part->FailureText();
        EXPECT_EQ(part->SkipText(), "");
      }
      EXPECT_EQ(FolderContent(got), FolderContent(dir.Path(name + ".want")));
    }
  }
}

TEST(MailFile, APartNamesItsMediaTypeAndWhereItsTextLies) {
  TempDir dir;
  const std::string body = "From: a@b\nSubject: s\nContent-Type: image/GIF\n"
                           "Content-Transfer-Encoding: base64\n\nR0lGODlh\n";
  WriteFile(dir.Path("m"), body);
  const MailFile mail(dir.Path("m"), MediaSuffix);
  ASSERT_EQ(mail.Parts().size(), 1u);
  EXPECT_EQ(mail.Parts()[0].Name, "part-1.gif");
  EXPECT_EQ(mail.Parts()[0].MediaType, "image/gif");
  EXPECT_EQ(body.substr(mail.Parts()[0].Offset, mail.Parts()[0].Length).substr(0, 8), "R0lGODlh");
}

TEST(MailFile, WhatIsNoMailFileSaysSo) {
  TempDir dir;
  EXPECT_EQ(MailFile(dir.Path("missing")).Status(), MailFile::Result::NotOpened);
  EXPECT_EQ(MailFile(dir.Path("missing")).FailureText("missing"),
            "Cannot open missing: No such file or directory");
  EXPECT_EQ(MailFile(dir.Path("")).Status(), MailFile::Result::NotRegular);
  WriteFile(dir.Path("plain"), "From: a@b\nSubject: no parts\n\njust text\n");
  const MailFile plain(dir.Path("plain"));
  EXPECT_EQ(plain.Status(), MailFile::Result::Read);
  EXPECT_TRUE(plain.Parts().empty());
}

// Two names given out for the same file would have the second part replace the first; many parts
// of one name must not cost time by the square of their count.
TEST(UnusedNames, EachNameIsGivenOutOnce) {
  mail::UnusedNames names;
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"a.bin", "a.bin"},   {"a.bin", "a-2.bin"}, {"a-3.bin", "a-3.bin"}, {"a.bin", "a-4.bin"},
      {"a.bin", "a-5.bin"}, {"a-2.bin", "a-2-2.bin"}, {"part", "part"},   {"part", "part-2"},
  };
  for (const auto& [asked, given] : rows)
    EXPECT_EQ(names.Take(asked), given) << asked;
  for (size_t number = 6; number <= 20000; ++number)
    ASSERT_EQ(names.Take("a.bin"), "a-" + std::to_string(number) + ".bin");
}

// A multipart whose parts lie `levels` below the mail, the innermost holding one Base64 part.
std::string Nested(size_t levels, bool messages) {
  std::string text = "From: a@b\nTo: c@d\nMIME-Version: 1.0\n";
  for (size_t level = 0; level < levels; ++level)
    text += messages ? "Content-Type: message/rfc822\n\nFrom: a@b\n"
                     : "Content-Type: multipart/mixed; boundary=\"b" + std::to_string(level) +
                           "\"\n\n--b" + std::to_string(level) + "\n";
  text += "Content-Type: application/octet-stream; name=x.bin\n"
          "Content-Transfer-Encoding: base64\n\naGVsbG8=\n";
  for (size_t level = levels; level-- > 0 && !messages;)
    text += "--b" + std::to_string(level) + "--\n";
  return text;
}

// A mail with `parts` parts of `bodyLines` Base64 lines each and `fields` more header fields.
std::string Many(size_t parts, size_t fields, size_t lineBytes = 8) {
  std::string text = "From: a@b\nTo: c@d\n";
  for (size_t field = 0; field < fields; ++field)
    text += "X-A: b\n";
  text += "Content-Type: multipart/mixed; boundary=\"B\"\n\n";
  for (size_t part = 0; part < parts; ++part)
    text += "--B\nContent-Type: application/octet-stream; name=a.bin\n"
            "Content-Transfer-Encoding: base64\n\n" +
            std::string(lineBytes, 'A') + "\n";
  return text + "--B--\n";
}

// A multipart of one Base64 part with `before` text before it, `after` after its end and a text
// part of `text` between.
std::string Around(size_t before, size_t after, size_t text) {
  const std::string lines = std::string(75, 'x') + "\n";
  const auto repeated = [&](size_t bytes) {
    std::string out;
    for (size_t at = 0; at < bytes; at += lines.size())
      out += lines;
    return out;
  };
  return "From: a@b\nTo: c@d\nContent-Type: multipart/mixed;\n boundary=\"B\"\n\n" +
         repeated(before) + "--B\nContent-Type: text/plain\n\n" + repeated(text) +
         "--B\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n\n"
         "aGVsbG8=\n--B--\n\n" +
         repeated(after);
}

// What GMime would keep in memory in full, or read only part of, is refused before it is parsed
// or once its structure is known: a mail of many tiny parts or header fields, a huge line, parts
// nested deeper than GMime goes. Each bound holds at its edge.
TEST(MailFile, AMailBeyondWhatMailsHoldIsRefused) {
  TempDir dir;
  struct Row {
    std::string name;
    std::string text;
    MailFile::Result want;
    size_t parts;
  };
  const std::vector<Row> rows = {
      {"500 multiparts deep", Nested(500, false), MailFile::Result::Read, 1},
      {"501 multiparts deep", Nested(501, false), MailFile::Result::TooDeep, 0},
      {"500 messages deep", Nested(500, true), MailFile::Result::Read, 1},
      {"501 messages deep", Nested(501, true), MailFile::Result::TooDeep, 0},
      {"10000 parts", Many(10000, 0), MailFile::Result::Read, 10000},
      {"10001 parts", Many(10001, 0), MailFile::Result::TooLarge, 0},
      {"99990 fields", Many(1, 99990), MailFile::Result::Read, 1},
      {"100001 fields", Many(1, 100001), MailFile::Result::TooLarge, 0},
      {"a line of 1 MiB", Many(1, 0, 1 << 20), MailFile::Result::Read, 1},
      {"a line of 1 MiB and one byte", Many(1, 0, (1 << 20) + 1), MailFile::Result::TooLarge, 0},
      {"15 MiB before the parts", Around(15 << 20, 0, 0), MailFile::Result::Read, 1},
      {"17 MiB before the parts", Around(17 << 20, 0, 0), MailFile::Result::TooLarge, 0},
      {"17 MiB after the parts", Around(0, 17 << 20, 0), MailFile::Result::TooLarge, 0},
      {"a text part of 17 MiB", Around(0, 0, 17 << 20), MailFile::Result::Read, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteFile(dir.Path("m.eml"), row.text);
    const MailFile mail(dir.Path("m.eml"));
    EXPECT_EQ(mail.Status(), row.want) << mail.FailureText("m.eml");
    EXPECT_EQ(mail.Parts().size(), row.parts);
  }
  WriteFile(dir.Path("m.eml"), Many(10001, 0));
  EXPECT_EQ(MailFile(dir.Path("m.eml")).FailureText("m.eml"),
            "Cannot read m.eml as a mail: it holds more than mails do: a line of over 1 MiB, over "
            "10000 parts, over 100000 header fields or over 16 MiB of them and of text around "
            "parts");
  WriteFile(dir.Path("m.eml"), Nested(501, false));
  EXPECT_EQ(MailFile(dir.Path("m.eml")).FailureText("m.eml"),
            "Cannot read m.eml as a mail: its parts are nested more than 500 levels deep");
  // A file of 4 GiB of nothing, which the parser would take as one header line.
  WriteFile(dir.Path("sparse.eml"), "");
  ASSERT_EQ(truncate(dir.Path("sparse.eml").c_str(), off_t{4} << 30), 0);
  EXPECT_EQ(MailFile(dir.Path("sparse.eml")).Status(), MailFile::Result::TooLarge);
}

} // namespace
} // namespace kestravo::test
