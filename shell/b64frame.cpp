#include "shell/b64frame.h"

const TEventEntry B64Frame::kEventTable[] = {
    CommandEntry<&B64Frame::CmExit>(999),
    CommandEntry<&B64Frame::CmDecode>(500),
    CommandEntry<&B64Frame::CmEncode>(501),
    CommandEntry<&B64Frame::CmAbout>(200),
    CommandEntry<&B64Frame::CmConfiguration>(800),
    MessageEntry<&B64Frame::PercentDestroy>(WM_USER),
    MessageEntry<&B64Frame::OpenNextFile>(kOpenNextFile),
};

B64Frame::B64Frame(TWindow* parent, const char* title) : TFrameWindow(parent, title) {}

B64Frame::~B64Frame() = default;

const TEventEntry* B64Frame::Find(std::uint32_t message, std::uint32_t id) const {
  if (const TEventEntry* entry = SearchTable(kEventTable, message, id)) return entry;
  return TFrameWindow::Find(message, id);
}

// Closes the main window, which ends the run; a job in progress is neither waited for nor
// stopped.
void B64Frame::CmExit() {
  CloseWindow(0);
}
