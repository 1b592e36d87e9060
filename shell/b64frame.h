// B64Frame: the main window. Its command table routes the menu commands (Decode, Encode, Exit,
// Paste, Copy as Base64, Copy as Data URI, Text, Configuration, About) and the job-finished message to
// its handlers, each a few lines: PasteCommand and CopyCommand carry out the clipboard commands,
// and an OpenQueue holds the files and dropped texts that wait for their dialogs. Its job list
// holds the objects of each running conversion job until PercentDestroy releases the job named
// by the message; its destructor leaves the jobs still running to end with the process. Its
// client area lists the running jobs, each with a Stop button, and takes dropped files and text;
// it tells there for a while what was put on the clipboard. A long job that ends while the user
// works elsewhere is told of in a desktop notification, and every job that ends well to screen
// readers.
#pragma once

#include "jobs/job_list.h"
#include "platform/widgets/frame_window.h"
#include "platform/widgets/progress_list.h"
#include "shell/copy_command.h"
#include "shell/frame_actions.h"
#include "shell/mail_command.h"
#include "shell/open_queue.h"
#include "shell/paste_command.h"
#include "shell/program_caption.h"
#include "shell/save_names.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

class B64File;
class PERCENT;
class TTextPane;

class B64Frame : public TEventTable<B64Frame, TFrameWindow> {
public:
  B64Frame(TWindow* parent, const char* title);
  ~B64Frame() override;

  // The class's own rows of its command table.
  static std::span<const TEventEntry> EventTable();

  // The message that takes the next file given to the program or dropped on the window.
  static constexpr std::uint32_t kOpenNextFile = WM_USER + 1;
  // The message of a Stop button in the list of jobs: the job's number, 0.
  static constexpr std::uint32_t kStopJob = WM_USER + 2;
  // The message that takes the text dropped on the window.
  static constexpr std::uint32_t kOpenDroppedText = WM_USER + 3;
  // The message of a copy job's end: the job's number, 0.
  static constexpr std::uint32_t kCopyFinished = WM_USER + 4;
  // The message of a finished job's buttons: the job's number (0 for Clear), the
  // TProgressList::TFinishedAction.
  static constexpr std::uint32_t kFinishedJob = WM_USER + 20;

  // A job that runs longer than this is told of when it ends, if the user works elsewhere.
  static constexpr std::chrono::seconds kLongJob{10};

  // How long a note (of what was copied, say) stays in the client area.
  static constexpr std::chrono::seconds kNoteShown{4};

  // Converts each file as if it were dropped on the window: one after another, each through
  // the save dialog of its direction, once the window is up.
  void OpenFiles(std::vector<std::string> paths);

  // The copies to the clipboard that run.
  const CopyCommand& Copies() const { return Copier; }

  // The jobs that run, by job number. The list is made with the window, which receives their
  // job-finished messages; it must exist before these are called.
  JobList& Jobs() { return *JobsRunning; }
  const JobList& Jobs() const { return *JobsRunning; }

  // The progress dialog and the codec object of the latest job, while it runs; nullptr
  // otherwise.
  PERCENT* PercentDlg() const { return JobsRunning ? JobsRunning->Latest().PercentDlg : nullptr; }
  B64File* CodecFile() const { return JobsRunning ? JobsRunning->Latest().CodecFile : nullptr; }

  // The list of running jobs in the client area.
  TProgressList& JobView() { return *RunningList; }
  const TProgressList& JobView() const { return *RunningList; }

protected:
  void SetupWindow() override;
  void EvDropFiles(std::vector<std::string> paths) override;
  void EvDropText(std::string text) override;

private:
  void CmExit();
  void CmDecode();
  void CmEncode();
  void CmAbout();
  void CmConfiguration();
  void CmPaste();
  void CmCopyAsBase64();
  void CmCopyAsDataUri();
  void CmTextPane();
  // The text pane, made when first asked for; OpenPane shows it holding `text`.
  TTextPane& Pane();
  void OpenPane(std::string text);
  std::uint32_t PercentDestroy(std::uint32_t param1, std::uint32_t param2);
  std::uint32_t OpenNextFile(std::uint32_t, std::uint32_t);
  std::uint32_t StopJob(std::uint32_t jobNumber, std::uint32_t);
  std::uint32_t FinishedJob(std::uint32_t jobNumber, std::uint32_t action);
  std::uint32_t OpenDroppedText(std::uint32_t, std::uint32_t);
  std::uint32_t CopyFinished(std::uint32_t jobNumber, std::uint32_t);
  // Text to decode that has no file of its own, pasted or dropped.
  void OpenText(std::string text, TextSource source);
  void ShowNote(const std::string& note);
  void ConvertFile(const std::string& path);
  // Says that `path` cannot be opened, and why, in a box.
  void TellCannotOpen(const std::string& path, int error);
  // True, after the box, when the input `path` cannot be opened.
  bool RefusedInput(const std::string& path);
  void StartConversion(Conversion conversion, const std::string& inputPath,
                       const std::string& outputPath);
  std::uint32_t StartPartDecode(std::unique_ptr<B64File> codecFile, const std::string& inputPath,
                                const std::string& outputPath);
  std::vector<TProgressList::TRow> JobRows() const;
  std::vector<TProgressList::TFinishedRow> FinishedRows() const;
  void TellOfJobEnd(std::uint32_t jobNumber, const std::string& failure);

  // When a job started and what it converts, for telling of its end.
  struct JobStarted {
    Conversion Direction;
    std::string InputPath;
    std::string OutputPath;
    std::chrono::steady_clock::time_point At;
  };

  FrameActions Actions; // what the command classes below ask of the window
  OpenQueue Waiting;     // files and dropped texts not yet asked about
  PasteCommand Paster;
  CopyCommand Copier;
  MailCommand Mails;
  TProgressList* RunningList;           // a control of the frame's, deleted with it
  std::map<std::uint32_t, JobStarted> StartTimes;
  std::set<std::uint32_t> Stopping; // stopped, not yet released: no longer listed

  std::unique_ptr<JobList> JobsRunning;
  std::unique_ptr<TTextPane> TextPane; // made when first opened
};
