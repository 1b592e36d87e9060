// A replaced file keeps its access control list and its user and security attributes: a file
// that one user may not read stays so after the command line has replaced it. Where the new
// file's file system refuses one, the conversion fails as a write does and the old file stays.
#include "codec/b64file.h"
#include "platform/posix/syscalls.h"
#include "reliability/child.h"
#include "support/cli_process.h"
#include "support/no_tmpfile_shim.h"
#include "support/syscall_fault.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kestravo::test {
namespace {

// A user that exists for no one, kept out of one file by its access control list.
constexpr uid_t kEve = 61051;

std::string AccessText(const std::string& path) {
  acl_t list = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
  if (list == nullptr) return std::string("no list: ") + std::strerror(errno);
  char* text = acl_to_any_text(list, nullptr, ',', 0);
  std::string result = text != nullptr ? text : "";
  acl_free(text);
  acl_free(list);
  return result;
}

std::string Attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t size = lgetxattr(path.c_str(), name, value, sizeof value);
  if (size < 0) return "none";
  return std::string(value, static_cast<size_t>(size));
}

TEST(OutputAttributes, TheCommandLineKeepsWhoMayNotReadTheFile) {
  TempDir dir;
  chmod(dir.Path("").c_str(), 0755);
  const std::string secret = dir.Path("secret.txt");
  const std::string input = dir.Path("in");
  WriteFile(input, "new text");
  WriteFile(secret, "old text");
  chmod(secret.c_str(), 0644);
  acl_t list = acl_from_text("u::rw-,u:61051:---,g::r--,m::r--,o::r--");
  ASSERT_NE(list, nullptr);
  const int set = acl_set_file(secret.c_str(), ACL_TYPE_ACCESS, list);
  acl_free(list);
  if (set != 0) GTEST_SKIP() << "no access control lists here: " << std::strerror(errno);
  ASSERT_EQ(setxattr(secret.c_str(), "user.comment", "kept", 4, 0), 0) << std::strerror(errno);
  const bool security = setxattr(secret.c_str(), "security.kestravo", "label", 5, 0) == 0;
  const std::string listed = AccessText(secret);

  const std::string command = "exec '" + CliProgram() + "' encode '" + input + "' '" + secret +
                              "' 2>'" + dir.Path("err") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(dir.Path("err"));
  EXPECT_EQ(ReadFile(secret), "bmV3IHRleHQ=\r\n");
  EXPECT_EQ(AccessText(secret), listed);
  EXPECT_EQ(Attribute(secret, "user.comment"), "kept");
  if (security) {
    EXPECT_EQ(Attribute(secret, "security.kestravo"), "label");
  }
  KESTRAVO_EXPECT_CHILD(RunAsUser(kEve, [&]() -> std::string {
    const int fd = open(secret.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) return "eve reads the new file";
    return errno == EACCES ? "" : std::string("open: ") + std::strerror(errno);
  }));
  KESTRAVO_EXPECT_CHILD(RunAsUser(kEve + 1, [&]() -> std::string {
    const int fd = open(secret.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string("others may read it, as before: ") + std::strerror(errno);
    close(fd);
    return {};
  }));
}

// A program file with file capabilities that root replaces keeps them, as it keeps its owner:
// what `setcap` gave it stays after the new bytes are in place.
TEST(OutputAttributes, RootKeepsTheCapabilitiesOfAFileItReplaces) {
  if (geteuid() != 0) GTEST_SKIP() << "only root replaces a file with its capabilities";
  TempDir dir;
  const std::string program = dir.Path("tool");
  const std::string input = dir.Path("in");
  WriteFile(input, "new bytes");
  WriteFile(program, "old bytes");
  chmod(program.c_str(), 0755);
  const std::string setcap = "setcap cap_net_raw,cap_net_bind_service+ep '" + program + "' 2>'" +
                             dir.Path("err") + "'";
  if (std::system(setcap.c_str()) != 0)
    GTEST_SKIP() << "no file capabilities here: " << ReadFile(dir.Path("err"));
  const std::string before = Attribute(program, "security.capability");
  ASSERT_NE(before, "none");

  const std::string command = "exec '" + CliProgram() + "' encode '" + input + "' '" + program +
                              "' 2>'" + dir.Path("err") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(dir.Path("err"));
  EXPECT_EQ(ReadFile(program), "bmV3IGJ5dGVz\r\n");
  EXPECT_EQ(Attribute(program, "security.capability"), before);
  const std::string getcap = "getcap '" + program + "' >'" + dir.Path("caps") + "'";
  ASSERT_EQ(std::system(getcap.c_str()), 0);
  EXPECT_NE(ReadFile(dir.Path("caps")).find("cap_net_bind_service,cap_net_raw=ep"),
            std::string::npos)
      << ReadFile(dir.Path("caps"));
}

// A file without a list of its own stays without one: the new file does not keep what the
// directory's default list gives every new file there, which would let in a user the old file's
// bits kept out. So with an unnamed new file and with a named one.
TEST(OutputAttributes, AFileWithoutAListGetsNoneFromItsDirectory) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "a named new file" : "an unnamed new file");
    TempDir dir;
    chmod(dir.Path("").c_str(), 0755);
    acl_t defaults = acl_from_text("u::rwx,u:61051:rwx,g::r-x,m::rwx,o::---");
    ASSERT_NE(defaults, nullptr);
    const int set = acl_set_file(dir.Path("").c_str(), ACL_TYPE_DEFAULT, defaults);
    acl_free(defaults);
    if (set != 0) GTEST_SKIP() << "no access control lists here: " << std::strerror(errno);
    const std::string target = dir.Path("private.txt");
    WriteFile(dir.Path("in"), "new text");
    WriteFile(target, "old text");
    // The old file: made in that directory, then narrowed to its owner and group alone.
    acl_t narrow = acl_from_mode(0640);
    ASSERT_EQ(acl_set_file(target.c_str(), ACL_TYPE_ACCESS, narrow), 0) << std::strerror(errno);
    acl_free(narrow);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    const std::string listed = AccessText(target);
    ASSERT_EQ(listed, "user::rw-,group::r--,other::---");

    const std::string err = dir.Path("err");
    const pid_t child = StartCli({"encode", dir.Path("in"), target}, [&] {
      const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      dup2(fd, STDERR_FILENO);
      if (named) PreloadNoTmpfileShim();
    });
    const int status = WaitStatus(child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(err);
    EXPECT_EQ(ReadFile(target), "bmV3IHRleHQ=\r\n");
    EXPECT_EQ(AccessText(target), listed);
    KESTRAVO_EXPECT_CHILD(RunAsUser(kEve, [&]() -> std::string {
      const int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) return "eve reads the new file";
      return errno == EACCES ? "" : std::string("open: ") + std::strerror(errno);
    }));
  }
}

int gRefusals = 0;

int RefuseAttributes(int, const char*, const void*, size_t, int) {
  ++gRefusals;
  errno = ENOTSUP;
  return -1;
}

TEST(OutputAttributes, AFileSystemThatRefusesThemFailsTheConversion) {
  TempDir dir;
  const std::string target = dir.Path("out");
  WriteFile(target, "old");
  ASSERT_EQ(setxattr(target.c_str(), "user.comment", "kept", 4, 0), 0) << std::strerror(errno);
  WriteFile(dir.Path("in"), "new");
  FaultScope faults;
  sys::Table().fsetxattr = RefuseAttributes;
  B64File file(dir.Path("in").c_str());
  EXPECT_EQ(file.Encode(target.c_str()), B64File::Outcome::OutputNotWritten);
  EXPECT_EQ(file.FailureText(), "Cannot write " + target + ": Operation not supported");
  EXPECT_EQ(gRefusals, 1);
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"in", "out"}));
}

// Another user who may change the directory puts, while the new file is written, something of his
// own at the target's name: a link to his file, or the file itself. His file's list lets him read
// it. The new file still takes the list and attributes of the file that was there when the
// conversion began, so he cannot read the result.
constexpr uid_t kMallory = 61052;

struct Swap {
  const char* what;
  bool link; // a link at the name to his file, else his file moved to the name
};

std::string gSwapDirectory;
bool gSwapLink = false;
bool gSwapped = false;
ChildResult gSwapResult;

// Stands for fchmod, which Close calls on the new file just before it takes the old one's
// attributes: the other user makes his swap then, once.
int SwapThenChangeMode(int fd, mode_t mode) {
  if (!gSwapped) {
    gSwapped = true;
    gSwapResult = RunAsUser(kMallory, []() -> std::string {
      const std::string bait = gSwapDirectory + "/bait";
      const std::string out = gSwapDirectory + "/out";
      const int made = open(bait.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (made < 0) return std::string("bait: ") + std::strerror(errno);
      close(made);
      acl_t list = acl_from_text("u::rw-,u:61052:rw-,g::---,m::rw-,o::---");
      const int set = list == nullptr ? -1 : acl_set_file(bait.c_str(), ACL_TYPE_ACCESS, list);
      acl_free(list);
      if (set != 0) return std::string("bait's list: ") + std::strerror(errno);
      if (setxattr(bait.c_str(), "user.comment", "bait", 4, 0) != 0)
        return std::string("bait's attribute: ") + std::strerror(errno);
      if (gSwapLink) {
        const std::string link = gSwapDirectory + "/link";
        if (symlink(bait.c_str(), link.c_str()) != 0 || rename(link.c_str(), out.c_str()) != 0)
          return std::string("link: ") + std::strerror(errno);
      } else if (rename(bait.c_str(), out.c_str()) != 0) {
        return std::string("move: ") + std::strerror(errno);
      }
      return {};
    });
  }
  return sys::SystemCalls().fchmod(fd, mode);
}

TEST(OutputAttributes, ANameSwappedDuringTheConversionLendsNoAttributes) {
  for (const Swap swap : {Swap{"a link to his file", true}, Swap{"his own file", false}}) {
    SCOPED_TRACE(swap.what);
    TempDir dir;
    // Anyone may add, rename and remove names here.
    ASSERT_EQ(chmod(dir.Path("").c_str(), 0777), 0);
    const std::string target = dir.Path("out");
    WriteFile(dir.Path("in"), "new text");
    WriteFile(target, "old text");
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    ASSERT_EQ(setxattr(target.c_str(), "user.comment", "kept", 4, 0), 0) << std::strerror(errno);
    const std::string listed = AccessText(target);
    ASSERT_EQ(listed, "user::rw-,group::---,other::---");

    gSwapDirectory = dir.Path("");
    gSwapLink = swap.link;
    gSwapped = false;
    gSwapResult = {};
    {
      FaultScope faults;
      sys::Table().fchmod = SwapThenChangeMode;
      B64File file(dir.Path("in").c_str());
      EXPECT_EQ(file.Encode(target.c_str()), B64File::Outcome::Done) << file.FailureText();
    }
    ASSERT_TRUE(gSwapped);
    KESTRAVO_EXPECT_CHILD(gSwapResult);

    struct stat made;
    ASSERT_EQ(lstat(target.c_str(), &made), 0);
    EXPECT_TRUE(S_ISREG(made.st_mode));
    EXPECT_EQ(made.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadFile(target), "bmV3IHRleHQ=\r\n");
    EXPECT_EQ(AccessText(target), listed);
    EXPECT_EQ(Attribute(target, "user.comment"), "kept");
    KESTRAVO_EXPECT_CHILD(RunAsUser(kMallory, [&]() -> std::string {
      const int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) return "he reads the new file";
      return errno == EACCES ? "" : std::string("open: ") + std::strerror(errno);
    }));
  }
}

} // namespace
} // namespace kestravo::test
