#include "cli/mail_command.h"

#include "cli/quote.h"
#include "mail/mail_file.h"
#include "platform/posix/syscalls.h"
#include "platform/text/user_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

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
    return FillIn(UserText("kestravo-cli",
                           "%1 is a mail with 1 Base64 part: name a folder to write it into"),
                  {shownName});
  return FillIn(UserText("kestravo-cli",
                         "%1 is a mail with %2 Base64 parts: name a folder to write them into"),
                {shownName, std::to_string(parts)});
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return kestravo::sys::FstatAt(AT_FDCWD, path.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode);
}

std::string InFolder(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

int DecodeMail(const MailRequest& request) {
  const std::string shownInput =
      request.shownInput.empty() ? QuoteName(request.input) : request.shownInput;
  const MailFile mail(request.input);
  if (mail.Status() != MailFile::Result::Read)
    return Fail(mail.FailureText(shownInput, B64File::TextStart::AfterProgramName));
  const size_t count = mail.Parts().size();
  if (count == 0)
    return Fail(FillIn(
        UserText("kestravo-cli", "%1 is a mail without Base64 parts: there is nothing to decode"),
        {shownInput}));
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
  for (size_t index = 0; index < count; ++index) {
    const kestravo::mail::MailPart& part = mail.Parts()[index];
    const std::string target = InFolder(*request.folder, part.Name);
    const std::unique_ptr<B64File> file = mail.PartInput(index, request.input);
    file->SetStrictness(request.strictness);
    file->SetExistingOutput(B64File::ExistingOutput::Keep);
    if (file->Decode(target.c_str()) != B64File::Outcome::Done)
      return Fail(file->FailureText(shownInput, QuoteName(target),
                                    B64File::TextStart::AfterProgramName));
    std::printf("%s\n", target.c_str());
    std::fflush(stdout);
    const std::string skipped = file->SkipText();
    if (!skipped.empty() && !request.quiet && !request.ignoreGarbage)
      std::fprintf(stderr, "%s: %s\n", kProgram,
                   FillIn(UserText("kestravo-cli", "warning: %1: %2"),
                          {QuoteName(target), skipped})
                       .c_str());
  }
  return 0;
}
