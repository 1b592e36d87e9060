// Edit, Text: the text pane, one for the window, made when first asked for and opened again
// where it was; pasted and dropped text opens it too. Its Save decodes the text through the save
// dialog of pasted text; files pasted or dropped into it go the way files go.
#include "pane/text_pane.h"
#include "shell/b64frame.h"

#include <string>
#include <utility>
#include <vector>

void B64Frame::CmTextPane() {
  Pane().Open();
}

void B64Frame::OpenPane(std::string text) {
  Pane().OpenWith(std::move(text));
}

TTextPane& B64Frame::Pane() {
  if (!TextPane) {
    TextPane = std::make_unique<TTextPane>(
        this, [this](const std::string& text, const std::string& suffix) {
          Paster.SaveDecoded(text, suffix);
        });
    TextPane->SetFilesHandler([this](std::vector<std::string> paths) { OpenFiles(std::move(paths)); });
  }
  return *TextPane;
}
