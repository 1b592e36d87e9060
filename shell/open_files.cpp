// Files given to the program or dropped on its window: each is decoded when it is Base64 text
// and encoded otherwise, after the save dialog of its direction has asked where the output
// goes. The files are taken one after another, each from a posted message, so that no dialog
// runs inside the drop that brought it and no two save dialogs show at once.
#include "shell/b64frame.h"

#include "mail/mail_file.h"
#include "platform/text/shown_text.h"
#include "platform/text/user_text.h"
#include "platform/widgets/message_box.h"
#include "shell/file_direction.h"
#include "shell/save_names.h"

#include <cstring>

namespace {

// Without stored settings, Base64 files are those named so.
constexpr char kUsualBase64Pattern[] = "*.b64";

} // namespace

// The words a job uses when it cannot open its input.
void B64Frame::TellCannotOpen(const std::string& path, int error) {
  const std::string text = kestravo::FillIn(kestravo::UserText("B64Frame", "Cannot open %1: %2"),
                                            {kestravo::ShownText(path), std::strerror(error)});
  WinMessageBox(GetHandle(), text.c_str(), ProgramCaption().c_str(), TMessageIcon::Error);
}

void B64Frame::EvDropFiles(std::vector<std::string> paths) {
  OpenFiles(std::move(paths));
}

void B64Frame::OpenFiles(std::vector<std::string> paths) {
  Waiting.AddFiles(std::move(paths));
}

std::uint32_t B64Frame::OpenNextFile(std::uint32_t, std::uint32_t) {
  Waiting.TakeFile([this](const std::string& path) { ConvertFile(path); });
  return 0;
}

// A file that cannot be read is reported at once, before any dialog asks about it. A mail's
// parts go into a folder, not through a save dialog.
void B64Frame::ConvertFile(const std::string& path) {
  if (kestravo::mail::LooksLikeMailFile(path)) {
    Mails.Decode(path);
    return;
  }
  const DialogSettings settings = ReadDialogSettings();
  const std::string pattern =
      settings.Base64Pattern.empty() ? kUsualBase64Pattern : settings.Base64Pattern;
  Conversion direction = Conversion::Encode;
  int error = 0;
  if (!ChooseDirectionOf(path, pattern, direction, error)) {
    const std::string text = kestravo::FillIn(kestravo::UserText("B64Frame", "Cannot open %1: %2"),
                                              {kestravo::ShownText(path), std::strerror(error)});
    // Hundreds of files dropped or pasted at once that cannot be read end with one answer.
    if (Waiting.WaitingFiles() == 0) {
      WinMessageBox(GetHandle(), text.c_str(), ProgramCaption().c_str(), TMessageIcon::Error);
    } else if (!WinQuestionBox(GetHandle(),
                               kestravo::FillIn(kestravo::UserText("B64Frame",
                                                                   "%1\n\nFiles waiting for "
                                                                   "their turn: %2. Go on with "
                                                                   "them?"),
                                                {text, std::to_string(Waiting.WaitingFiles())})
                                   .c_str(),
                               ProgramCaption().c_str(),
                               kestravo::UserText("B64Frame", "~Go On").c_str())) {
      Waiting.DropWaitingFiles();
    }
    return;
  }
  const std::optional<std::string> output = AskForOutput(*this, direction, path);
  if (!output) {
    // Cancel in one save dialog of many may mean all of them.
    if (Waiting.WaitingFiles() > 0 &&
        WinQuestionBox(GetHandle(),
                       kestravo::FillIn(kestravo::UserText("B64Frame", "Files waiting for their "
                                                                       "turn: %1. Skip them too?"),
                                        {std::to_string(Waiting.WaitingFiles())})
                           .c_str(),
                       ProgramCaption().c_str(),
                       kestravo::UserText("B64Frame", "~Skip Them").c_str())) {
      Waiting.DropWaitingFiles();
    }
    return;
  }
  StartConversion(direction, path, *output);
}
