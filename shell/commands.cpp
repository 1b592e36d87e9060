// The Decode and Encode commands: ask for the input file in an open dialog and for the output
// file in a save dialog, then start the conversion job and return. Cancel in either dialog ends
// the command with no effect. A mail chosen to decode goes into a folder instead. An input that
// cannot be opened is refused before the save dialog, in the words its job would have used.
#include "shell/b64frame.h"

#include "mail/mail_file.h"
#include "shell/file_direction.h"
#include "shell/save_names.h"

#include <optional>
#include <string>

void B64Frame::CmDecode() {
  const DialogSettings settings = ReadDialogSettings();
  const std::optional<std::string> input =
      AskForInput(*this, settings.Base64Description, settings.Base64Names, settings.Base64Dir);
  if (!input || RefusedInput(*input)) return;
  // A mail's parts go into a folder, which the folder chooser asks for.
  if (kestravo::mail::LooksLikeMailFile(*input)) {
    Mails.Decode(*input);
    return;
  }
  if (const auto output = AskForOutput(*this, Conversion::Decode, *input))
    StartConversion(Conversion::Decode, *input, *output);
}

void B64Frame::CmEncode() {
  const std::optional<std::string> input = AskForEncodeInput(*this);
  if (!input || RefusedInput(*input)) return;
  if (const auto output = AskForOutput(*this, Conversion::Encode, *input))
    StartConversion(Conversion::Encode, *input, *output);
}

bool B64Frame::RefusedInput(const std::string& path) {
  const int error = InputOpenError(path);
  if (error != 0) TellCannotOpen(path, error);
  return error != 0;
}
