// Copy as Base64 and Copy as Data URI: the file chosen in the open dialog of Encode goes on the
// clipboard as its Base64 on one line, or as a data: URI of its media type, and the main window
// says so for a while. A file too large for the clipboard, or one with no size (a pipe, a
// device), is offered to Encode instead.
#include "platform/posix/syscalls.h"
#include "platform/text/user_text.h"
#include "platform/widgets/announcement.h"
#include "platform/widgets/clipboard.h"
#include "platform/widgets/content_type.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/text.h"
#include "shell/b64frame.h"
#include "shell/one_line_base64.h"
#include "shell/path_parts.h"
#include "shell/save_names.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

void B64Frame::CmCopyAsBase64() {
  CopyFileAs(ClipboardForm::Base64);
}

void B64Frame::CmCopyAsDataUri() {
  CopyFileAs(ClipboardForm::DataUri);
}

// Both copy commands end here and differ only in the prefix and the note. Cancel in the open
// dialog returns before anything is touched, and the clipboard is written only after the whole
// text has been built, so a failed encoding leaves its old contents in place.
void B64Frame::CopyFileAs(ClipboardForm form) {
  const std::optional<std::string> input = AskForEncodeInput();
  if (!input) return;
  const std::string& path = *input;
  const PathParts parts = SplitPath(path);
  const std::string name = parts.BaseName + parts.Extension;
  struct stat info;
  // The kind and size are taken from the path without opening it, since opening a named pipe could
  // wait for a writer. With flags 0 a symbolic link is judged by its target.
  if (kestravo::sys::FstatAt(AT_FDCWD, path.c_str(), &info, 0) != 0) {
    const std::string text = kestravo::FillIn(kestravo::UserText("B64Frame", "Cannot open %1: %2"),
                                              {path, std::strerror(errno)});
    WinMessageBox(GetHandle(), text.c_str(), ProgramCaption().c_str(), TMessageIcon::Error);
    return;
  }
  const bool regular = S_ISREG(info.st_mode);
  // The limit counts the file's bytes, not the text's: a file of exactly 67108864 bytes still
  // passes and becomes 89478488 characters of Base64, plus any prefix. The size is compared only
  // for a regular file, as st_size tells nothing of how much a pipe or device will deliver.
  if (!regular || static_cast<std::uint64_t>(info.st_size) > kClipboardLimit) {
    const std::string question =
        regular ? kestravo::FillIn(kestravo::UserText("B64Frame",
                                                      "%1 is %2: too large for the clipboard, "
                                                      "which takes up to %3. Encode it into a "
                                                      "file instead?"),
                                   {name, SizeText(static_cast<std::uint64_t>(info.st_size)),
                                    SizeText(kClipboardLimit)})
                : kestravo::FillIn(kestravo::UserText("B64Frame",
                                                      "%1 is not a plain file and may have no "
                                                      "end: it cannot go on the clipboard. "
                                                      "Encode it into a file instead?"),
                                   {name});
    const std::string encode = kestravo::UserText("B64Frame", "~Encode...");
    if (!WinQuestionBox(GetHandle(), question.c_str(), ProgramCaption().c_str(), encode.c_str()))
      return;
    // The input is already chosen, so only the save dialog follows. From here the file goes the
    // way of the Encode command, as a job without the clipboard's limit.
    if (const auto output = AskForOutput(*this, Conversion::Encode, path))
      StartConversion(Conversion::Encode, path, *output);
    return;
  }
  // For a media type of image/png the prefix is "data:image/png;base64,"; the plain form has none,
  // so its text is the Base64 alone.
  const std::string prefix =
      form == ClipboardForm::DataUri ? "data:" + MediaTypeOfFile(path) + ";base64," : "";
  std::string text;
  std::string failure;
  // The limit is passed on because the file may have grown since its size was taken above. The
  // failure text arrives complete, with no wording to add here.
  if (!OneLineBase64(path, prefix, kClipboardLimit, text, failure)) {
    WinMessageBox(GetHandle(), failure.c_str(), ProgramCaption().c_str(), TMessageIcon::Error);
    return;
  }
  PutTextOnClipboard(text);
  const std::string note = kestravo::FillIn(
      form == ClipboardForm::Base64 ? kestravo::UserText("B64Frame", "Copied %1 as Base64 (%2)")
                                    : kestravo::UserText("B64Frame", "Copied %1 as a data URI (%2)"),
      {name, SizeText(text.size())});
  // The size in the note is that of the copied text, prefix included, so it is about a third more
  // than the file's own.
  RunningList->ShowNote(note.c_str(), kCopiedNoteShown);
  AnnounceToScreenReaders(*this, note.c_str());
}
