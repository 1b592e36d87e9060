// B64Frame: the main window. Its command table routes the menu commands (Decode, Encode, Exit,
// Configuration, About) and the job-finished message to its handlers. Its job list holds the
// objects of each running conversion job until PercentDestroy releases the job named by the
// message; its destructor leaves the jobs still running to end with the process.
#pragma once

#include "jobs/job_list.h"
#include "platform/widgets/frame_window.h"

#include <cstdint>
#include <span>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class B64File;
class PERCENT;

// The program's caption: the main window's title, the caption of its failure boxes.
inline constexpr char kProgramCaption[] = "Kestravo Decoder";

class B64Frame : public TEventTable<B64Frame, TFrameWindow> {
public:
  B64Frame(TWindow* parent, const char* title);
  ~B64Frame() override;

  // The class's own rows of its command table.
  static std::span<const TEventEntry> EventTable();

  // The message that takes the next file given to the program or dropped on the window.
  static constexpr std::uint32_t kOpenNextFile = WM_USER + 1;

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

protected:
  void SetupWindow() override;

private:
  void CmExit();
  void CmDecode();
  void CmEncode();
  void CmAbout();
  void CmConfiguration();
  std::uint32_t PercentDestroy(std::uint32_t param1, std::uint32_t param2);
  std::uint32_t OpenNextFile(std::uint32_t, std::uint32_t);
  void ContinueOpening();
  void ConvertFile(const std::string& path);

  std::deque<std::string> PendingFiles; // given or dropped, not yet asked about
  bool OpeningFiles = false;            // a file is being asked about, or its turn is posted

  std::unique_ptr<JobList> JobsRunning;
};
