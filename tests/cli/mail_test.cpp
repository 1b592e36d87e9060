// kestravo-cli -d on a mail: its Base64 parts as files in the folder named as OUTPUT, and a
// refusal, with nothing on standard output, without one or where a part's file exists.
#include "cli/cli_fixture.h"
#include "reliability/child.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kestravo::test {
namespace {

class MailCliTest : public CliTest {
protected:
  void SetUp() override {
    const std::string command = std::string("python3 ") + KESTRAVO_SOURCE_DIR +
                                "/tests/mail/make_mails.py " + Mails.Path("") + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Mail = Mails.Path("python_two.eml");
    Report = ReadFile(Mails.Path("python_two.want/report.pdf"));
    Photo = ReadFile(Mails.Path("python_two.want/photo.png"));
    Folder = Dir.Path("parts");
    std::filesystem::create_directory(Folder);
  }

  TempDir Mails;
  std::string Mail;
  std::string Report;
  std::string Photo;
  std::string Folder;
};

TEST_F(MailCliTest, WritesEachPartIntoTheFolderAndPrintsItsName) {
  const Outcome outcome = Run({"-d", Mail, Folder + "/"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, Folder + "/report.pdf\n" + Folder + "/photo.png\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(ReadFile(Folder + "/report.pdf"), Report);
  EXPECT_EQ(ReadFile(Folder + "/photo.png"), Photo);
}

// A mail is known by its header fields whatever its name, and by its name whatever it begins
// with.
TEST_F(MailCliTest, AMailIsKnownByItsStartOrItsName) {
  const std::string renamed = Dir.Path("message.txt");
  std::filesystem::copy_file(Mail, renamed);
  const Outcome outcome = Run({"decode", "-q", renamed, Folder});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(ReadFile(Folder + "/photo.png"), Photo);

  const std::string odd = Write("odd.EML", "X-Mailer: nothing else\n\nQUJD\n");
  const Outcome none = Run({"-d", odd, Folder});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "kestravo-cli: " + odd +
                          " is a mail without Base64 parts: there is nothing to decode\n");
}

TEST_F(MailCliTest, WithoutAFolderTheMailIsRefused) {
  const std::string refusal = "kestravo-cli: " + Mail +
                              " is a mail with 2 Base64 parts: name a folder to write them into\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-d", Mail},
                                               {"-d", Mail, "-"},
                                               {"-d", Mail, Dir.Path("out.bin")}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, refusal);
  }
  EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"parts", "stderr", "stdout"}));

  // A folder named as one ("gone/") that is not there says so.
  const Outcome missing = Run({"-d", Mail, Dir.Path("gone/")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "kestravo-cli: cannot open " + Dir.Path("gone/") + ": No such file or directory\n");
}

// "< mail.eml" gives a file as standard input, which is read as the named file is.
TEST_F(MailCliTest, AMailOnStandardInputIsReadAsAFile) {
  const Outcome refused = Run({"-d"}, InputFrom(Mail));
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "kestravo-cli: standard input is a mail with 2 Base64 parts: name a "
                         "folder to write them into\n");
  const Outcome written = Run({"-d", "-", Folder}, InputFrom(Mail));
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(ReadFile(Folder + "/report.pdf"), Report);
}

// Through a pipe only the start can be looked at before the mail is taken: it is refused as what
// it looks like without a folder, and copied aside and written with one.
TEST_F(MailCliTest, AMailThroughAPipeIsTakenWhole) {
  setenv("MAIL", Mail.c_str(), 1);
  const Outcome refused = Shell("cat \"$MAIL\" | \"$CLI\" -d");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "kestravo-cli: standard input looks like a mail: name a folder to write "
                         "its parts into\n");
  const Outcome written = Shell("cat \"$MAIL\" | \"$CLI\" -d - \"$DIR\"parts");
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out, Folder + "/report.pdf\n" + Folder + "/photo.png\n");
  EXPECT_EQ(ReadFile(Folder + "/photo.png"), Photo);
  // Base64 through a pipe is decoded as ever.
  const Outcome plain = Shell("printf 'S2VzdHJhdm8=' | \"$CLI\" -d");
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out, "Kestravo");
}

// The parts take the path to their files that any output takes: a folder reached through a link
// that another user planted in a shared directory is not written into.
TEST_F(MailCliTest, AFolderBehindAnotherUsersLinkInASharedDirectoryIsNotWritten) {
  constexpr uid_t kOtherUser = 61001;
  ASSERT_EQ(chmod(Dir.Path("").c_str(), 0755), 0);
  const std::string shared = Dir.Path("shared");
  const std::string victim = Dir.Path("victim");
  std::filesystem::create_directory(shared);
  std::filesystem::create_directory(victim);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  std::filesystem::create_directory_symlink(victim, shared + "/parts");
  ASSERT_EQ(lchown((shared + "/parts").c_str(), kOtherUser, kOtherUser), 0);
  const Outcome outcome = Run({"-d", Mail, shared + "/parts/"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err,
            "kestravo-cli: cannot create " + shared + "/parts/report.pdf: Permission denied\n");
  EXPECT_TRUE(std::filesystem::is_empty(victim));
}

TEST_F(MailCliTest, AnExistingFileIsNamedAndNothingIsWritten) {
  WriteFile(Folder + "/photo.png", "mine");
  const Outcome outcome = Run({"-d", Mail, Folder});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "kestravo-cli: cannot create " + Folder + "/photo.png: File exists\n");
  EXPECT_EQ(ReadFile(Folder + "/photo.png"), "mine");
  EXPECT_FALSE(Exists(Folder + "/report.pdf"));
}

// A mail of a small part, one of about 200 KB and one that is `last`.
std::string ThreeParts(const std::string& last) {
  std::string text = "From: a@b\nTo: c@d\nMIME-Version: 1.0\n"
                     "Content-Type: multipart/mixed; boundary=\"B\"\n\n";
  const auto part = [&](const std::string& name, const std::string& body) {
    text += "--B\nContent-Type: application/octet-stream; name=" + name +
            "\nContent-Transfer-Encoding: base64\n\n" + body + "\n";
  };
  part("small.bin", "aGVsbG8=");
  std::string large;
  for (int line = 0; line < 3500; ++line)
    large += std::string(76, 'A') + "\n";
  part("large.bin", large);
  part("last.bin", last);
  return text + "--B--\n";
}

// The parts are written all or none: a part that fails (damaged text, a full disk) takes back
// the files written before it, so a second run into the folder finds none of its names taken;
// standard output names no file.
TEST_F(MailCliTest, APartThatFailsTakesBackThePartsBeforeIt) {
  WriteFile(Dir.Path("damaged.eml"), ThreeParts("aGVsbG8gd29ybGQhx"));
  Outcome outcome = Run({"-d", Dir.Path("damaged.eml"), Folder + "/"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "kestravo-cli: cannot decode " + Dir.Path("damaged.eml") +
                             ": the text is damaged at byte 16: a group holds a single symbol\n");
  EXPECT_TRUE(std::filesystem::is_empty(Folder));
  outcome = Run({"-i", "-d", Dir.Path("damaged.eml"), Folder + "/"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(ReadFile(Folder + "/small.bin"), "hello");

  WriteFile(Dir.Path("whole.eml"), ThreeParts("aGVsbG8="));
  const std::string full = Dir.Path("full");
  std::filesystem::create_directory(full);
  KESTRAVO_EXPECT_CHILD(RunOnOwnFileSystem(full, 128, Mount::Writable, [&]() -> std::string {
    const Outcome filled = Run({"-d", Dir.Path("whole.eml"), full + "/"});
    if (filled.status != 1 || filled.out != "" ||
        filled.err != "kestravo-cli: cannot write " + full +
                          "/large.bin: No space left on device\n")
      return "status " + std::to_string(filled.status) + ", out " + filled.out + ", err " +
             filled.err;
    if (!std::filesystem::is_empty(full)) return "files are left on the full disk";
    return "";
  }));
}

} // namespace
} // namespace kestravo::test
