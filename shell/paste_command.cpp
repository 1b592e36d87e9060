#include "shell/paste_command.h"

#include "platform/files/output_file.h"
#include "platform/text/user_text.h"
#include "platform/widgets/clipboard.h"
#include "platform/mime/media_type.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/text.h"
#include "platform/widgets/window.h"
#include "shell/pasted_file.h"
#include "shell/pasted_text.h"
#include "shell/program_caption.h"
#include "shell/save_names.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace {

using kestravo::FillIn;
using kestravo::UserText;

// What the clipboard holds when it holds neither files nor text, such as "image/png".
std::string OtherFormats(const TTransferData& data) {
  std::string formats;
  for (const std::string& format : data.Formats) {
    // The X clipboard's own targets say nothing to the user.
    if (format.empty() || format.find('/') == std::string::npos) continue;
    if (!formats.empty()) formats += ", ";
    formats += format;
  }
  return formats;
}

// Why the text is not decoded, naming how it starts.
std::string NotDecodedText(const PastedText& pasted, bool clipboard) {
  const std::string start = EscapedStart(pasted.Text);
  switch (pasted.Kind) {
  case PastedKind::Empty:
    return clipboard ? kestravo::UserText("B64Frame", "The clipboard holds only blanks: there is "
                                                      "nothing to paste.")
                     : kestravo::UserText("B64Frame", "The dropped text holds only blanks: there "
                                                      "is nothing to decode.");
  case PastedKind::DataUriNotBase64:
    return kestravo::FillIn(
        clipboard ? kestravo::UserText("B64Frame", "The clipboard holds a data URI that is not "
                                                   "Base64 (its header does not end in "
                                                   "\";base64,\"): \"%1\"")
                  : kestravo::UserText("B64Frame", "The dropped text is a data URI that is not "
                                                   "Base64 (its header does not end in "
                                                   "\";base64,\"): \"%1\""),
        {start});
  default:
    return kestravo::FillIn(
        clipboard
            ? kestravo::UserText("B64Frame", "The clipboard holds text that is not Base64: \"%1\"")
            : kestravo::UserText("B64Frame", "The dropped text is not Base64: \"%1\""),
        {start});
  }
}

void TellOf(const FrameActions& frame, const std::string& text, TMessageIcon icon) {
  WinMessageBox(frame.Owner->GetHandle(), text.c_str(), ProgramCaption().c_str(), icon);
}

} // namespace

PasteCommand::PasteCommand(const FrameActions& frame) : Frame(frame) {}

void PasteCommand::Paste() {
  TTransferData data = ReadClipboard(kLimit);
  if (!data.Files.empty()) {
    Frame.OpenFiles(std::move(data.Files));
    return;
  }
  if (data.TextTooLarge) {
    OfferToSave(TextSource::Clipboard, CopyClipboardText);
    return;
  }
  if (!data.HasText) {
    const std::string formats = OtherFormats(data);
    TellOf(
        Frame,
        formats.empty()
            ? kestravo::UserText("B64Frame", "The clipboard is empty: there is nothing to paste.")
            : kestravo::FillIn(kestravo::UserText("B64Frame", "The clipboard holds neither "
                                                              "files nor text to paste, only "
                                                              "%1."),
                               {formats}),
        TMessageIcon::Information);
    return;
  }
  // A file manager's copy of files on another machine, or a browser's of a link, holds links and
  // their text: no local file to open, and no Base64 to decode.
  if (!data.OtherLinks.empty()) {
    TellOf(Frame,
           kestravo::FillIn(kestravo::UserText("B64Frame", "The clipboard holds links to no local "
                                                           "file, which cannot be opened here: "
                                                           "\"%1\""),
                            {EscapedStart(data.OtherLinks.front())}),
           TMessageIcon::Warning);
    return;
  }
  Frame.OpenText(std::move(data.Text), TextSource::Clipboard);
}

void PasteCommand::DecodeText(std::string_view text, TextSource source) {
  if (text.size() > kLimit) {
    OfferToSave(source,
                [text](const std::function<bool(std::string_view)>& write) { return write(text); });
    return;
  }
  const PastedText pasted = ReadPastedText(text);
  if (pasted.Kind != PastedKind::Base64 && pasted.Kind != PastedKind::DataUri &&
      pasted.Kind != PastedKind::Wrapped) {
    TellOf(Frame, NotDecodedText(pasted, source == TextSource::Clipboard),
           pasted.Kind == PastedKind::Empty ? TMessageIcon::Information : TMessageIcon::Warning);
    return;
  }
  SaveDecoded(pasted.Base64, kestravo::mime::MediaTypeSuffix(pasted.MediaType));
}

// Nothing is written before the user has chosen where the text goes: the suffix comes from the
// text in memory.
void PasteCommand::SaveDecoded(std::string_view text, std::string suffix) {
  if (suffix.empty()) suffix = DecodedTextSuffix(text);
  const std::optional<std::string> output = AskForPastedOutput(*Frame.Owner, suffix);
  if (!output) return;
  // The job reads its input from a file; the file goes once the job has opened it.
  const PastedFile file(text);
  if (file.Path().empty()) {
    TellOf(Frame, file.Failure(), TMessageIcon::Error);
    return;
  }
  Frame.StartConversion(Conversion::Decode, file.Path(), *output);
}

// The text is written as it comes, never held whole; the file is put in place only once it is
// whole.
void PasteCommand::OfferToSave(
    TextSource source,
    const std::function<bool(const std::function<bool(std::string_view)>&)>& copy) {
  const std::string limit = SizeText(kLimit);
  const std::string question =
      source == TextSource::Clipboard
          ? FillIn(UserText("B64Frame", "The clipboard holds more than %1 of text, more than "
                                        "Paste takes. Save the text to a file, to decode it from "
                                        "there?"),
                   {limit})
          : FillIn(UserText("B64Frame", "The dropped text holds more than %1, more than a drop "
                                        "takes. Save the text to a file, to decode it from "
                                        "there?"),
                   {limit});
  const std::string save = UserText("B64Frame", "~Save...");
  if (!WinQuestionBox(Frame.Owner->GetHandle(), question.c_str(), ProgramCaption().c_str(),
                      save.c_str()))
    return;
  const std::optional<std::string> path = AskForPastedTextFile(*Frame.Owner);
  if (!path) return;
  TOutputFile file;
  int error = 0;
  if (!file.Open(path->c_str())) {
    error = file.Error();
  } else {
    const bool copied =
        copy([&file](std::string_view piece) { return file.Write(piece.data(), piece.size()); });
    if (!copied) {
      error = file.Error() != 0 ? file.Error() : EIO;
      file.Abandon();
    } else if (file.Close() != TOutputFile::CloseResult::Closed) {
      error = file.Error();
    }
  }
  if (error != 0) {
    TellOf(Frame,
           FillIn(UserText("B64Frame", "Cannot save the text to %1: %2"),
                  {*path, std::strerror(error)}),
           TMessageIcon::Error);
    return;
  }
  Frame.OpenFiles({*path});
}
