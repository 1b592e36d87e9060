#include "cli/mail_command.h"

#include "cli/quote.h"
#include "mail/mail_file.h"
#include "mail/mail_start.h"
#include "platform/posix/syscalls.h"
#include "platform/text/user_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using kestravo::FillIn;
using kestravo::UserText;
using kestravo::mail::MailFile;

constexpr char kProgram[] = "kestravo-cli";

int Fail(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str());
  return 1;
}

// "mail.eml is a mail with 2 Base64 parts: name a folder to write them into".
std::string FolderWanted(const std::string& shownName, size_t parts) {
  if (parts == 1)
    return FillIn(
        UserText("kestravo-cli", "%1 is a mail with 1 Base64 part: name a folder to write it into"),
        {shownName});
  return FillIn(UserText("kestravo-cli",
                         "%1 is a mail with %2 Base64 parts: name a folder to write them into"),
                {shownName, std::to_string(parts)});
}

// How much of a pipe's start is looked at.
constexpr size_t kPipeHead = 4096;

// Copies the rest of standard input into a new unnamed file in $TMPDIR (else /tmp), so that
// GMime and the parts' codec objects can read it where they like; its descriptor, or -1 with
// errno set.
int CopyToUnnamedFile(int input) {
  const char* folder = std::getenv("TMPDIR");
  if (folder == nullptr || folder[0] == '\0') folder = "/tmp";
  const int copy = kestravo::sys::Open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (copy < 0) return -1;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t size = kestravo::sys::Read(input, buffer.data(), buffer.size());
    if (size == 0) return copy;
    if (size < 0 || kestravo::sys::WriteAll(copy, buffer.data(), static_cast<size_t>(size)) != 0) {
      const int error = errno;
      kestravo::sys::Close(copy);
      errno = error;
      return -1;
    }
  }
}

// False with errno set to why not (ENOTDIR for another kind of file).
bool IsFolder(const std::string& path) {
  struct stat info;
  if (kestravo::sys::FstatAt(AT_FDCWD, path.c_str(), &info, 0) != 0) return false;
  errno = ENOTDIR;
  return S_ISDIR(info.st_mode);
}

std::string InFolder(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

bool PipeHoldsAMail() {
  struct stat info;
  if (kestravo::sys::Fstat(STDIN_FILENO, &info) != 0 || !S_ISFIFO(info.st_mode)) return false;
  // tee copies what the pipe holds into another pipe and leaves it in the first, for the decode.
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  kestravo::sys::WaitReadable(STDIN_FILENO);
  const ssize_t copied = tee(STDIN_FILENO, ends[1], kPipeHead, SPLICE_F_NONBLOCK);
  std::string start(copied > 0 ? static_cast<size_t>(copied) : 0, '\0');
  size_t got = 0;
  while (got < start.size()) {
    const ssize_t size = kestravo::sys::Read(ends[0], start.data() + got, start.size() - got);
    if (size <= 0) break;
    got += static_cast<size_t>(size);
  }
  kestravo::sys::Close(ends[0]);
  kestravo::sys::Close(ends[1]);
  start.resize(got);
  return kestravo::mail::LooksLikeMail(start);
}

namespace {

// A part's file that this run made.
struct WrittenPart {
  std::string path;
  struct stat file;
};

// Removes the files that a run made, each only while the name still holds that very file.
void RemoveWritten(const std::vector<WrittenPart>& written) {
  for (const WrittenPart& part : written) {
    struct stat now;
    if (kestravo::sys::FstatAt(AT_FDCWD, part.path.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_dev == part.file.st_dev && now.st_ino == part.file.st_ino)
      unlink(part.path.c_str());
  }
}

} // namespace

int DecodeMail(const MailRequest& request) {
  const std::string shownInput =
      request.shownInput.empty() ? QuoteName(request.input) : request.shownInput;
  std::string path = request.input;
  int copy = -1;
  if (request.fromPipe) {
    // Only the start has been looked at: the parts are counted once the whole mail is here.
    if (!request.folder || !IsFolder(*request.folder))
      return Fail(FillIn(
          UserText("kestravo-cli", "%1 looks like a mail: name a folder to write its parts into"),
          {shownInput}));
    copy = CopyToUnnamedFile(STDIN_FILENO);
    if (copy < 0)
      return Fail(
          FillIn(UserText("B64File", "cannot read %1: %2"), {shownInput, std::strerror(errno)}));
    path = "/proc/self/fd/" + std::to_string(copy);
  }
  const MailFile mail(path);
  if (copy >= 0) kestravo::sys::Close(copy);
  if (mail.Status() != MailFile::Result::Read)
    return Fail(mail.FailureText(shownInput, B64File::TextStart::AfterProgramName));
  const size_t count = mail.Parts().size();
  if (count == 0)
    return Fail(FillIn(
        UserText("kestravo-cli", "%1 is a mail without Base64 parts: there is nothing to decode"),
        {shownInput}));
  if (request.folder && !IsFolder(*request.folder) && request.folder->back() == '/') {
    // "parts/" names a folder, one that is not there.
    const int error = errno == ENOTDIR || errno == 0 ? ENOTDIR : errno;
    return Fail(FillIn(UserText("B64File", "cannot open %1: %2"),
                       {QuoteName(*request.folder), std::strerror(error)}));
  }
  if (!request.folder || !IsFolder(*request.folder)) return Fail(FolderWanted(shownInput, count));

  // A file of a part's name that exists already is named before anything is written, so that a
  // second run into the same folder changes nothing; the codec refuses one that comes meanwhile.
  for (const kestravo::mail::MailPart& part : mail.Parts()) {
    const std::string target = InFolder(*request.folder, part.Name);
    struct stat info;
    if (kestravo::sys::FstatAt(AT_FDCWD, target.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
      return Fail(FillIn(UserText("B64File", "cannot create %1: %2"),
                         {QuoteName(target), std::strerror(EEXIST)}));
  }
  // The parts are all written or none: when one fails (damaged, a full disk), the files this run
  // made are removed again, each only while it is still the file that was made, and the names
  // are printed once all are in place.
  std::vector<WrittenPart> written;
  for (size_t index = 0; index < count; ++index) {
    const kestravo::mail::MailPart& part = mail.Parts()[index];
    const std::string target = InFolder(*request.folder, part.Name);
    const std::unique_ptr<B64File> file = mail.PartInput(index, request.input);
    file->SetStrictness(request.strictness);
    file->SetExistingOutput(B64File::ExistingOutput::Keep);
    if (file->Decode(target.c_str()) != B64File::Outcome::Done) {
      RemoveWritten(written);
      return Fail(
          file->FailureText(shownInput, QuoteName(target), B64File::TextStart::AfterProgramName));
    }
    WrittenPart made{target, {}};
    if (kestravo::sys::FstatAt(AT_FDCWD, target.c_str(), &made.file, AT_SYMLINK_NOFOLLOW) == 0)
      written.push_back(std::move(made));
    const std::string skipped = file->SkipText();
    if (!skipped.empty() && !request.quiet && !request.ignoreGarbage)
      std::fprintf(stderr, "%s: %s\n", kProgram,
                   FillIn(UserText("kestravo-cli", "warning: %1: %2"), {QuoteName(target), skipped})
                       .c_str());
  }
  for (size_t index = 0; index < count; ++index)
    std::printf("%s\n", InFolder(*request.folder, mail.Parts()[index].Name).c_str());
  std::fflush(stdout);
  return 0;
}
