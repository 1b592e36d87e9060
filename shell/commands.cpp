// The Decode and Encode commands: ask for the input file in an open dialog and for the output
// file in a save dialog, then start the conversion job and return. Cancel in either dialog ends
// the command with no effect. A mail chosen to decode goes into a folder instead.
#include "shell/b64frame.h"

#include "mail/mail_file.h"
#include "shell/save_names.h"

#include <optional>
#include <string>

void B64Frame::CmDecode() {
  const DialogSettings settings = ReadDialogSettings();
  const std::optional<std::string> input =
      AskForInput(*this, settings.Base64Description, settings.Base64Names, settings.Base64Dir);
  if (!input) return;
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
  if (!input) return;
  if (const auto output = AskForOutput(*this, Conversion::Encode, *input))
    StartConversion(Conversion::Encode, *input, *output);
}
