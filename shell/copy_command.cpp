#include "shell/copy_command.h"

#include "platform/posix/syscalls.h"
#include "platform/text/shown_text.h"
#include "platform/text/user_text.h"
#include "platform/widgets/clipboard.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/text.h"
#include "platform/widgets/window.h"
#include "shell/path_parts.h"
#include "shell/program_caption.h"
#include "shell/save_names.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace {

using kestravo::FillIn;
using kestravo::UserText;

} // namespace

CopyCommand::CopyCommand(const FrameActions& frame) : Frame(frame) {}

CopyCommand::~CopyCommand() = default;

void CopyCommand::Copy(Form form) {
  TWindow& owner = *Frame.Owner;
  const std::optional<std::string> input = AskForEncodeInput(owner);
  if (!input) return;
  const std::string& path = *input;
  const std::string name = kestravo::ShownText(FileName(path));
  struct stat info;
  if (kestravo::sys::FstatAt(AT_FDCWD, path.c_str(), &info, 0) != 0) {
    const std::string text =
        FillIn(UserText("B64Frame", "Cannot open %1: %2"), {kestravo::ShownText(path), std::strerror(errno)});
    WinMessageBox(owner.GetHandle(), text.c_str(), ProgramCaption().c_str(), TMessageIcon::Error);
    return;
  }
  // A pipe or a device may never end, and may lose to this reader what another one waits for.
  if (!S_ISREG(info.st_mode)) {
    OfferEncode(path, FillIn(UserText("B64Frame", "%1 is not a plain file and may have no end: "
                                                  "it cannot go on the clipboard. Encode it into "
                                                  "a file instead?"),
                             {name}));
    return;
  }
  if (static_cast<std::uint64_t>(info.st_size) > kLimit) {
    OfferEncode(
        path, FillIn(UserText("B64Frame", "%1 is %2: too large for the clipboard, which "
                                          "takes up to %3. Encode it into a file "
                                          "instead?"),
                     {name, SizeText(static_cast<std::uint64_t>(info.st_size)), SizeText(kLimit)}));
    return;
  }
  // What the file holds is known only once it is read: it may grow, or be a /proc file that
  // says it is empty.
  do
    ++LastNumber;
  while (LastNumber < kFirstNumber || Running.count(LastNumber));
  const std::uint32_t number = LastNumber;
  auto job = std::make_unique<CopyJob>(path, form, kLimit);
  CopyJob& started = *job;
  Running.emplace(number, std::move(job));
  started.Start([this, number] { Frame.PostCopyFinished(number); });
  Frame.RefreshJobs();
}

// The job's thread has posted its end as its last act, so releasing the job waits for no more
// than the thread's return.
void CopyCommand::Finish(std::uint32_t number) {
  const auto found = Running.find(number);
  if (found == Running.end()) return;
  const std::unique_ptr<CopyJob> job = std::move(found->second);
  Running.erase(found);
  const bool stopped = Stopping.erase(number) > 0;
  Frame.RefreshJobs();
  OneLine& made = job->Result();
  if (stopped || made.Found == BoundedResult::Stopped) return;
  const std::string& path = job->Path();
  const std::string name = kestravo::ShownText(FileName(path));
  switch (made.Found) {
  case BoundedResult::Whole: {
    const std::uint64_t size = made.Text.Size();
    PutTextOnClipboard(std::move(made.Text));
    Frame.ShowNote(FillIn(job->Wanted() == Form::Base64
                              ? UserText("B64Frame", "Copied %1 as Base64 (%2)")
                              : UserText("B64Frame", "Copied %1 as a data URI (%2)"),
                          {name, SizeText(size)}));
    return;
  }
  case BoundedResult::TooLarge:
    OfferEncode(path, FillIn(UserText("B64Frame", "%1 holds more than %2: too large for the "
                                                  "clipboard. Encode it into a file instead?"),
                             {name, SizeText(kLimit)}));
    return;
  default:
    WinMessageBox(Frame.Owner->GetHandle(), made.Failure.c_str(), ProgramCaption().c_str(),
                  TMessageIcon::Error);
    return;
  }
}

bool CopyCommand::Stop(std::uint32_t number) {
  const auto found = Running.find(number);
  if (found == Running.end()) return false;
  found->second->Stop();
  Stopping.insert(number);
  Frame.RefreshJobs();
  return true;
}

std::vector<TProgressList::TRow> CopyCommand::Rows() const {
  std::vector<TProgressList::TRow> rows;
  const std::string clipboard = UserText("B64Frame", "Clipboard");
  for (const auto& [number, job] : Running) {
    if (Stopping.count(number)) continue;
    rows.push_back({number, FileName(job->Path()), clipboard, job->Path() + " \u2192 " + clipboard,
                    job->Percent()});
  }
  return rows;
}

void CopyCommand::OfferEncode(const std::string& path, const std::string& question) {
  TWindow& owner = *Frame.Owner;
  const std::string encode = UserText("B64Frame", "~Encode...");
  if (!WinQuestionBox(owner.GetHandle(), question.c_str(), ProgramCaption().c_str(),
                      encode.c_str()))
    return;
  if (const auto output = AskForOutput(owner, Conversion::Encode, path))
    Frame.StartConversion(Conversion::Encode, path, *output);
}
