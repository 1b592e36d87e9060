#include "shell/mail_command.h"

#include "codec/b64file.h"
#include "mail/mail_file.h"
#include "platform/text/user_text.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/window.h"
#include "shell/pasted_file.h"
#include "shell/path_parts.h"
#include "shell/program_caption.h"
#include "shell/save_names.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

using kestravo::FillIn;
using kestravo::UserText;
using kestravo::mail::MailFile;

// What the user sees as the input of a mail that has no file of its own.
constexpr char kPastedMailName[] = "pasted.eml";

std::string FileName(const std::string& path) {
  const PathParts parts = SplitPath(path);
  return parts.BaseName + parts.Extension;
}

bool Exists(const std::string& path) {
  struct stat info;
  return fstatat(AT_FDCWD, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

std::string Joined(const std::map<std::uint32_t, std::string>& names) {
  std::string text;
  for (const auto& [number, name] : names) {
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

} // namespace

MailCommand::MailCommand(const FrameActions& actions, StartDecode startDecode)
    : Actions(actions), Start(std::move(startDecode)) {}

void MailCommand::Decode(const std::string& path) {
  DecodeFile(path, path, FolderOf(path));
}

void MailCommand::DecodeText(std::string_view text) {
  const PastedFile file(text);
  if (file.Path().empty()) {
    WinMessageBox(Actions.Owner->GetHandle(), file.Failure().c_str(), ProgramCaption().c_str(),
                  TMessageIcon::Error);
    return;
  }
  // Each part's job reads the file through a descriptor of its own, so the file may go once they
  // have started.
  DecodeFile(file.Path(), kPastedMailName,
             StartFolder(ReadDialogSettings().BinaryDir, LastOpenFolder()));
}

void MailCommand::DecodeFile(const std::string& path, const std::string& shownPath,
                             std::string folder) {
  const HWND owner = Actions.Owner->GetHandle();
  const MailFile mail(path);
  if (mail.Status() != MailFile::Result::Read) {
    WinMessageBox(owner, mail.FailureText(shownPath).c_str(), ProgramCaption().c_str(),
                  TMessageIcon::Error);
    return;
  }
  if (mail.Parts().empty()) {
    const std::string text = FillIn(
        UserText("MailCommand", "%1 is a mail without Base64 parts: there is nothing to decode"),
        {shownPath});
    WinMessageBox(owner, text.c_str(), ProgramCaption().c_str(), TMessageIcon::Information);
    return;
  }
  if (TFolderDialog(Actions.Owner, folder).Execute() != IDOK) return;

  Batch batch{FileName(shownPath), folder, {}, {}};
  for (size_t index = 0; index < mail.Parts().size(); ++index) {
    const std::string& name = mail.Parts()[index].Name;
    const std::string target = folder.back() == '/' ? folder + name : folder + "/" + name;
    B64File::ExistingOutput existing = B64File::ExistingOutput::Keep;
    if (Exists(target)) {
      const std::string question =
          FillIn(UserText("MailCommand",
                          "%1 exists already.\nReplace it with the part of %2 of that name?"),
                 {target, batch.MailName});
      if (!WinQuestionBox(owner, question.c_str(), ProgramCaption().c_str(),
                          UserText("MailCommand", "~Replace").c_str()))
        continue;
      existing = B64File::ExistingOutput::Replace;
    }
    std::unique_ptr<B64File> part = mail.PartInput(index, shownPath);
    part->SetExistingOutput(existing);
    batch.Running[Start(std::move(part), shownPath, target)] = name;
  }
  if (!batch.Running.empty()) Batches.push_back(std::move(batch));
}

void MailCommand::JobEnded(std::uint32_t jobNumber, bool written) {
  const auto batch = std::find_if(Batches.begin(), Batches.end(), [jobNumber](const Batch& b) {
    return b.Running.count(jobNumber) != 0;
  });
  if (batch == Batches.end()) return;
  const auto job = batch->Running.find(jobNumber);
  if (written) batch->Written.insert(*job);
  batch->Running.erase(job);
  if (!batch->Running.empty()) return;
  if (!batch->Written.empty()) {
    const std::string note =
        batch->Written.size() == 1
            ? FillIn(UserText("MailCommand", "Wrote 1 part of %1 into %2: %3"),
                     {batch->MailName, batch->Folder, Joined(batch->Written)})
            : FillIn(UserText("MailCommand", "Wrote %1 parts of %2 into %3: %4"),
                     {std::to_string(batch->Written.size()), batch->MailName, batch->Folder,
                      Joined(batch->Written)});
    Actions.ShowNote(note);
  }
  Batches.erase(batch);
}
