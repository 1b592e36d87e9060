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

} // namespace
} // namespace kestravo::test
