#include "shell/copy_command.h"

#include "platform/posix/syscalls.h"
#include "platform/text/user_text.h"
#include "platform/widgets/clipboard.h"
#include "platform/widgets/content_type.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/text.h"
#include "platform/widgets/window.h"
#include "shell/one_line_base64.h"
#include "shell/path_parts.h"
#include "shell/program_caption.h"
#include "shell/save_names.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

CopyCommand::CopyCommand(const FrameActions& frame) : Frame(frame) {}

void CopyCommand::Copy(Form form) {
  TWindow& owner = *Frame.Owner;
  const std::optional<std::string> input = AskForEncodeInput(owner);
  if (!input) return;
  const std::string& path = *input;
  const PathParts parts = SplitPath(path);
  const std::string name = parts.BaseName + parts.Extension;
  struct stat info;
  if (kestravo::sys::FstatAt(AT_FDCWD, path.c_str(), &info, 0) != 0) {
    const std::string text = kestravo::FillIn(kestravo::UserText("B64Frame", "Cannot open %1: %2"),
                                              {path, std::strerror(errno)});
    WinMessageBox(owner.GetHandle(), text.c_str(), ProgramCaption().c_str(), TMessageIcon::Error);
    return;
  }
  const bool regular = S_ISREG(info.st_mode);
  if (!regular || static_cast<std::uint64_t>(info.st_size) > kLimit) {
    const std::string question =
        regular ? kestravo::FillIn(kestravo::UserText("B64Frame",
                                                      "%1 is %2: too large for the clipboard, "
                                                      "which takes up to %3. Encode it into a "
                                                      "file instead?"),
                                   {name, SizeText(static_cast<std::uint64_t>(info.st_size)),
                                    SizeText(kLimit)})
                : kestravo::FillIn(kestravo::UserText("B64Frame",
                                                      "%1 is not a plain file and may have no "
                                                      "end: it cannot go on the clipboard. "
                                                      "Encode it into a file instead?"),
                                   {name});
    const std::string encode = kestravo::UserText("B64Frame", "~Encode...");
    if (!WinQuestionBox(owner.GetHandle(), question.c_str(), ProgramCaption().c_str(),
                        encode.c_str()))
      return;
    if (const auto output = AskForOutput(owner, Conversion::Encode, path))
      Frame.StartConversion(Conversion::Encode, path, *output);
    return;
  }
  const std::string prefix =
      form == Form::DataUri ? "data:" + MediaTypeOfFile(path) + ";base64," : "";
  std::string text;
  std::string failure;
  if (!OneLineBase64(path, prefix, kLimit, text, failure)) {
    WinMessageBox(owner.GetHandle(), failure.c_str(), ProgramCaption().c_str(),
                  TMessageIcon::Error);
    return;
  }
  PutTextOnClipboard(text);
  Frame.ShowNote(kestravo::FillIn(
      form == Form::Base64 ? kestravo::UserText("B64Frame", "Copied %1 as Base64 (%2)")
                           : kestravo::UserText("B64Frame", "Copied %1 as a data URI (%2)"),
      {name, SizeText(text.size())}));
}
