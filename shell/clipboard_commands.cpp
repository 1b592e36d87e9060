// The Edit menu's clipboard commands and text dropped on the window, handed to the classes that
// carry them out. Text to decode, pasted or dropped, reaches OpenText.
#include "shell/b64frame.h"

#include "mail/mail_start.h"
#include "pane/text_pane.h"
#include "platform/widgets/announcement.h"

#include <string>
#include <utility>

void B64Frame::CmPaste() {
  Paster.Paste();
}

void B64Frame::CmCopyAsBase64() {
  Copier.Copy(CopyCommand::Form::Base64);
}

void B64Frame::CmCopyAsDataUri() {
  Copier.Copy(CopyCommand::Form::DataUri);
}

std::uint32_t B64Frame::CopyFinished(std::uint32_t jobNumber, std::uint32_t) {
  Copier.Finish(jobNumber);
  return 0;
}

// The drop is answered before anything is asked.
void B64Frame::EvDropText(std::string text) {
  Waiting.AddText(std::move(text));
}

std::uint32_t B64Frame::OpenDroppedText(std::uint32_t, std::uint32_t) {
  Waiting.TakeText([this](std::string text) { OpenText(std::move(text), TextSource::Drop); });
  return 0;
}

// A mail's parts go into a folder, which the folder chooser asks for; text of nothing but blanks
// is told of, and one too large to decode from memory is offered to be saved as a file; any
// other text opens the text pane, which shows what it is before it is saved.
void B64Frame::OpenText(std::string text, TextSource source) {
  if (kestravo::mail::LooksLikeMail(text)) {
    Mails.DecodeText(text);
    return;
  }
  if (text.size() > PasteCommand::kLimit ||
      text.find_first_not_of(" \t\r\n") == std::string::npos) {
    Paster.DecodeText(text, source);
    return;
  }
  OpenPane(std::move(text));
}

void B64Frame::ShowNote(const std::string& note) {
  RunningList->ShowNote(note.c_str(), kNoteShown);
  AnnounceToScreenReaders(*this, note.c_str());
}
