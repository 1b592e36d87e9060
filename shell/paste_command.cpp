// Paste, and text dropped on the window: files on the clipboard go the way dropped files go;
// Base64 text, or a data: URI with a Base64 payload, goes to the save dialog of decoding, which
// offers "pasted" with the suffix of the decoded content (or of the URI's media type), and is
// then decoded into the chosen file as a job like any other. Anything else is told of in a box
// that shows how it starts.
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
            ? std::string("The clipboard is empty: there is nothing to paste.")
            : "The clipboard holds neither files nor text to paste, only " + formats + ".";
    WinMessageBox(GetHandle(), text.c_str(), kProgramCaption, TMessageIcon::Information);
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

void B64Frame::OpenText(const std::string& text, TextSource source) {
  const bool clipboard = source == TextSource::Clipboard;
  const PastedText pasted = ReadPastedText(text);
  if (pasted.Kind == PastedKind::Empty) {
    const char* message = clipboard ? "The clipboard holds only blanks: there is nothing to paste."
                                    : "The dropped text holds only blanks: there is nothing to "
                                      "decode.";
    WinMessageBox(GetHandle(), message, kProgramCaption, TMessageIcon::Information);
    return;
  }
  if (pasted.Kind == PastedKind::NotBase64) {
    std::string message = clipboard ? "The clipboard holds text that is not Base64"
                                    : "The dropped text is not Base64";
    if (!pasted.Reason.empty()) message += " (" + pasted.Reason + ")";
    message += ": \"" + EscapedStart(pasted.Text) + "\"";
    WinMessageBox(GetHandle(), message.c_str(), kProgramCaption, TMessageIcon::Warning);
    return;
  }
  // The job reads its input from a file; the file goes once the job has opened it.
  const PastedFile file(pasted.Base64);
  if (file.Path().empty()) {
    WinMessageBox(GetHandle(), file.Failure().c_str(), kProgramCaption, TMessageIcon::Error);
    return;
  }
  std::string suffix = pasted.MediaType.empty() ? std::string() : MediaTypeSuffix(pasted.MediaType);
  if (suffix.empty()) suffix = DecodedContentSuffix(file.Path());
  const std::optional<std::string> output = AskForPastedOutput(*this, suffix);
  if (!output) return;
  StartConversion(Conversion::Decode, file.Path(), *output);
}
