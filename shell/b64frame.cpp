#include "shell/b64frame.h"

#include "pane/text_pane.h"
#include "platform/text/user_text.h"
#include "platform/widgets/post_message.h"
#include "resources/ids.h"

std::span<const TEventEntry> B64Frame::EventTable() {
  static constexpr TEventEntry kRows[] = {
      CommandEntry<&B64Frame::CmExit>(kCmExit),
      CommandEntry<&B64Frame::CmDecode>(kCmDecode),
      CommandEntry<&B64Frame::CmEncode>(kCmEncode),
      CommandEntry<&B64Frame::CmAbout>(kCmAbout),
      CommandEntry<&B64Frame::CmConfiguration>(kCmConfiguration),
      CommandEntry<&B64Frame::CmPaste>(kCmPaste),
      CommandEntry<&B64Frame::CmCopyAsBase64>(kCmCopyAsBase64),
      CommandEntry<&B64Frame::CmCopyAsDataUri>(kCmCopyAsDataUri),
      CommandEntry<&B64Frame::CmTextPane>(kCmTextPane),
      MessageEntry<&B64Frame::PercentDestroy>(WM_USER),
      MessageEntry<&B64Frame::OpenNextFile>(kOpenNextFile),
      MessageEntry<&B64Frame::StopJob>(kStopJob),
      MessageEntry<&B64Frame::FinishedJob>(kFinishedJob),
      MessageEntry<&B64Frame::OpenDroppedText>(kOpenDroppedText),
      MessageEntry<&B64Frame::CopyFinished>(kCopyFinished),
  };
  return kRows;
}

B64Frame::B64Frame(TWindow* parent, const char* title)
    : TEventTable(parent, title),
      Actions{this,
              [this](std::vector<std::string> paths) { OpenFiles(std::move(paths)); },
              [this](std::string text, TextSource source) { OpenText(std::move(text), source); },
              [this](Conversion conversion, const std::string& input, const std::string& output) {
                StartConversion(conversion, input, output);
              },
              [this](const std::string& note) { ShowNote(note); },
              [this] { RunningList->Refresh(); },
              [this](std::uint32_t number) {
                return WinPostMsg(GetHandle(), kCopyFinished, number, 0);
              }},
      Waiting([this](OpenQueue::Turn turn) {
        return GetHandle() != 0 &&
               WinPostMsg(GetHandle(),
                          turn == OpenQueue::Turn::File ? kOpenNextFile : kOpenDroppedText, 0, 0);
      }),
      Paster(Actions), Copier(Actions),
      Mails(Actions,
            [this](std::unique_ptr<B64File> codecFile, const std::string& input,
                   const std::string& output) {
              return StartPartDecode(std::move(codecFile), input, output);
            }),
      RunningList(new TProgressList(
          this, kJobList, kestravo::UserText("B64Frame", "Running conversions").c_str(),
          kestravo::UserText("B64Frame", "Drop a file here, or paste Base64 text (Ctrl+V)").c_str(),
          kestravo::UserText("B64Frame", "Stop").c_str(), kStopJob, [this] { return JobRows(); })) {
  RunningList->ShowFinished({kestravo::UserText("B64Frame", "Open"),
                             kestravo::UserText("B64Frame", "Show in Folder"),
                             kestravo::UserText("B64Frame", "Dismiss"),
                             kestravo::UserText("B64Frame", "Clear")},
                            kFinishedJob, [this] { return FinishedRows(); });
  SetClientWindow(RunningList);
  DragAcceptFiles(true);
  DragAcceptText(true);
}

B64Frame::~B64Frame() = default;

std::string ProgramCaption() {
  return kestravo::UserText("B64Frame", kProgramCaption);
}

// The jobs' messages go to the window, so the list is made with it. A window made again gets a
// list of its own; the jobs of the old one are left to end with the process.
void B64Frame::SetupWindow() {
  TFrameWindow::SetupWindow();
  JobsRunning = std::make_unique<JobList>(GetHandle());
  Waiting.Start();
}

// Closes the main window, which ends the run; a job in progress is neither waited for nor
// stopped.
void B64Frame::CmExit() {
  CloseWindow(0);
}
