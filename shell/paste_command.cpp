// Paste, and text dropped on the window: files on the clipboard go the way dropped files go;
// Base64 text, or a data: URI with a Base64 payload, goes to the save dialog of decoding, which
// offers "pasted" with the suffix of the decoded content (or of the URI's media type), and is
// then decoded into the chosen file as a job like any other. Anything else is told of in a box
// that shows how it starts.
#include "platform/text/user_text.h"
#include "platform/widgets/clipboard.h"
#include "platform/widgets/content_type.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/post_message.h"
#include "shell/b64frame.h"
#include "shell/pasted_file.h"
#include "shell/pasted_text.h"
#include "shell/save_names.h"

#include <string>

namespace {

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

} // namespace

void B64Frame::CmPaste() {
  TTransferData data = ReadClipboard();
  if (!data.Files.empty()) {
    OpenFiles(std::move(data.Files));
    return;
  }
  if (!data.HasText) {
    const std::string formats = OtherFormats(data);
    const std::string text =
        formats.empty()
            ? kestravo::UserText("B64Frame", "The clipboard is empty: there is nothing to paste.")
            : kestravo::FillIn(kestravo::UserText("B64Frame", "The clipboard holds neither files "
                                                              "nor text to paste, only %1."),
                               {formats});
    WinMessageBox(GetHandle(), text.c_str(), ProgramCaption().c_str(), TMessageIcon::Information);
    return;
  }
  OpenText(data.Text, TextSource::Clipboard);
}

// The drop is answered before anything is asked.
void B64Frame::EvDropText(std::string text) {
  DroppedTexts.push_back(std::move(text));
  WinPostMsg(GetHandle(), kOpenDroppedText, 0, 0);
}

std::uint32_t B64Frame::OpenDroppedText(std::uint32_t, std::uint32_t) {
  if (DroppedTexts.empty()) return 0;
  const std::string text = std::move(DroppedTexts.front());
  DroppedTexts.pop_front();
  OpenText(text, TextSource::Drop);
  return 0;
}

namespace {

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

} // namespace

void B64Frame::OpenText(const std::string& text, TextSource source) {
  const PastedText pasted = ReadPastedText(text);
  if (pasted.Kind != PastedKind::Base64 && pasted.Kind != PastedKind::DataUri) {
    const std::string message = NotDecodedText(pasted, source == TextSource::Clipboard);
    WinMessageBox(GetHandle(), message.c_str(), ProgramCaption().c_str(),
                  pasted.Kind == PastedKind::Empty ? TMessageIcon::Information
                                                   : TMessageIcon::Warning);
    return;
  }
  // The job reads its input from a file; the file goes once the job has opened it.
  const PastedFile file(pasted.Base64);
  if (file.Path().empty()) {
    WinMessageBox(GetHandle(), file.Failure().c_str(), ProgramCaption().c_str(),
                  TMessageIcon::Error);
    return;
  }
  std::string suffix = MediaTypeSuffix(pasted.MediaType);
  if (suffix.empty()) suffix = DecodedContentSuffix(file.Path());
  const std::optional<std::string> output = AskForPastedOutput(*this, suffix);
  if (!output) return;
  StartConversion(Conversion::Decode, file.Path(), *output);
}
