// B64Frame: the main window. Its command table routes the menu commands (Decode, Encode, Exit,
// Paste, Copy as Base64, Copy as Data URI, Text, Configuration, About) and the job-finished message to
// its handlers. Its job list holds the
// objects of each running conversion job until PercentDestroy releases the job named by the
// message; its destructor leaves the jobs still running to end with the process. Its client
// area lists the running jobs, each with a Stop button, and takes dropped files and text; it
// tells there for a while what was put on the clipboard. A long job that ends while the user
// works elsewhere is told of in a desktop notification, and every job that ends well to screen
// readers.
#pragma once

#include "jobs/job_list.h"
#include "platform/widgets/frame_window.h"
#include "platform/widgets/progress_list.h"
#include "platform/widgets/translation.h"
#include "shell/save_names.h"

#include <chrono>
#include <cstdint>
#include <deque>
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

// The program's caption: the main window's title, the caption of its failure boxes; shown as
// ProgramCaption() gives it, in the session's language.
inline constexpr char kProgramCaption[] = QT_TRANSLATE_NOOP("B64Frame", "Kestravo Decoder");
std::string ProgramCaption();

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

  // A job that runs longer than this is told of when it ends, if the user works elsewhere.
  static constexpr std::chrono::seconds kLongJob{10};

  // The largest file that Copy as Base64 and Copy as Data URI put on the clipboard; a larger one
  // is offered to Encode instead.
  static constexpr std::uint64_t kClipboardLimit = std::uint64_t{64} << 20;
  // How long the note of what was copied stays in the client area.
  static constexpr std::chrono::seconds kCopiedNoteShown{4};

  // Converts each file as if it were dropped on the window: one after another, each through
  // the save dialog of its direction, once the window is up.
  void OpenFiles(std::vector<std::string> paths);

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
  // Decodes text of the pane into a file chosen in the save dialog of pasted text.
  void SaveText(const std::string& text, const std::string& suffix);
  std::uint32_t PercentDestroy(std::uint32_t param1, std::uint32_t param2);
  std::uint32_t OpenNextFile(std::uint32_t, std::uint32_t);
  std::uint32_t StopJob(std::uint32_t jobNumber, std::uint32_t);
  std::uint32_t OpenDroppedText(std::uint32_t, std::uint32_t);
  void ContinueOpening();
  // Where decoded text came from, as its messages name it.
  enum class TextSource { Clipboard, Drop };
  void OpenText(const std::string& text, TextSource source);
  enum class ClipboardForm { Base64, DataUri };
  void CopyFileAs(ClipboardForm form);
  std::optional<std::string> AskForEncodeInput();
  void ConvertFile(const std::string& path);
  void StartConversion(Conversion conversion, const std::string& inputPath,
                       const std::string& outputPath);
  std::vector<TProgressList::TRow> JobRows() const;
  void TellOfJobEnd(std::uint32_t jobNumber, const std::string& failure);

  // When a job started and what it converts, for telling of its end.
  struct JobStarted {
    Conversion Direction;
    std::string InputPath;
    std::string OutputPath;
    std::chrono::steady_clock::time_point At;
  };

  std::deque<std::string> PendingFiles; // given or dropped, not yet asked about
  std::deque<std::string> DroppedTexts; // dropped, not yet taken
  bool OpeningFiles = false;            // a file is being asked about, or its turn is posted
  TProgressList* RunningList;           // a control of the frame's, deleted with it
  std::map<std::uint32_t, JobStarted> StartTimes;
  std::set<std::uint32_t> Stopping; // stopped, not yet released: no longer listed

  std::unique_ptr<JobList> JobsRunning;
  std::unique_ptr<TTextPane> Pane; // made when first opened
};
