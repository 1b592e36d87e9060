// Edit, Text: the text pane, one for the window, made when first asked for and opened again
// where it was; its Save decodes the text as pasted text is decoded.
#include "pane/text_pane.h"
#include "platform/widgets/message_box.h"
#include "shell/b64frame.h"
#include "shell/pasted_file.h"

void B64Frame::CmTextPane() {
  if (!Pane)
    Pane = std::make_unique<TTextPane>(
        this, [this](const std::string& text, const std::string& suffix) { SaveText(text, suffix); });
  Pane->Open();
}

// The job reads its input from a file; the file goes once the job has opened it.
void B64Frame::SaveText(const std::string& text, const std::string& suffix) {
  const PastedFile file(text);
  if (file.Path().empty()) {
    WinMessageBox(GetHandle(), file.Failure().c_str(), ProgramCaption().c_str(),
                  TMessageIcon::Error);
    return;
  }
  const std::optional<std::string> output = AskForPastedOutput(*this, suffix);
  if (!output) return;
  StartConversion(Conversion::Decode, file.Path(), *output);
}
