// The running jobs as the main window shows them: started from a command or a dropped file,
// listed in the client area with their percentages, stopped from there, told of to screen
// readers when one ends, and in a desktop notification when a long one ends while the user works
// elsewhere.
#include "jobs/percent_dialog.h"
#include "platform/text/shown_text.h"
#include "platform/text/user_text.h"
#include "platform/widgets/announcement.h"
#include "platform/widgets/desktop_notification.h"
#include "platform/widgets/desktop_open.h"
#include "platform/widgets/text.h"
#include "shell/b64frame.h"
#include "shell/path_parts.h"

#include <cstdlib>
#include <string>

namespace {

using kestravo::FillIn;
using kestravo::ShownText;
using kestravo::UserText;

// A path under the home folder as the user writes it: "~/Pictures/photo.jpg".
std::string HomeShortened(const std::string& path) {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return path;
  std::string prefix = home;
  if (prefix.back() != '/') prefix += '/';
  if (prefix == "/" || path.compare(0, prefix.size(), prefix) != 0) return path;
  return "~/" + path.substr(prefix.size());
}

// The line of a finished job: "Decoded photo.b64 → ~/Pictures/photo.jpg (2.1 MiB, JPEG image)",
// or why it failed: "Could not decode photo.b64: Cannot write …".
std::string FinishedText(const JobList::Ended& job) {
  const std::string name = ShownText(FileName(job.InputPath));
  if (!job.Failure.empty())
    return FillIn(job.Decoded ? UserText("B64Frame", "Could not decode %1: %2")
                              : UserText("B64Frame", "Could not encode %1: %2"),
                  {name, job.Failure});
  const std::string output = ShownText(HomeShortened(job.OutputPath));
  const std::string size = SizeText(job.OutputSize);
  if (job.OutputKind.empty())
    return FillIn(job.Decoded ? UserText("B64Frame", "Decoded %1 \u2192 %2 (%3)")
                              : UserText("B64Frame", "Encoded %1 \u2192 %2 (%3)"),
                  {name, output, size});
  return FillIn(job.Decoded ? UserText("B64Frame", "Decoded %1 \u2192 %2 (%3, %4)")
                            : UserText("B64Frame", "Encoded %1 \u2192 %2 (%3, %4)"),
                {name, output, size, job.OutputKind});
}

} // namespace

void B64Frame::StartConversion(Conversion conversion, const std::string& inputPath,
                               const std::string& outputPath) {
  const std::uint32_t number = conversion == Conversion::Decode
                                   ? Jobs().StartDecode(inputPath.c_str(), outputPath.c_str())
                                   : Jobs().StartEncode(inputPath.c_str(), outputPath.c_str());
  StartTimes[number] = {conversion, inputPath, outputPath, std::chrono::steady_clock::now()};
  RunningList->Refresh();
}

std::uint32_t B64Frame::StartPartDecode(std::unique_ptr<B64File> codecFile,
                                        const std::string& inputPath,
                                        const std::string& outputPath) {
  const std::uint32_t number =
      Jobs().StartDecode(std::move(codecFile), inputPath.c_str(), outputPath.c_str());
  StartTimes[number] = {Conversion::Decode, inputPath, outputPath, std::chrono::steady_clock::now()};
  RunningList->Refresh();
  return number;
}

// Each row shows what the job's own gauge shows, so the two tell the same.
std::vector<TProgressList::TRow> B64Frame::JobRows() const {
  std::vector<TProgressList::TRow> rows;
  if (!JobsRunning) return rows;
  for (const JobList::Running& job : JobsRunning->RunningJobs()) {
    if (Stopping.count(job.Number)) continue;
    const PERCENT* dialog = JobsRunning->Find(job.Number).PercentDlg;
    rows.push_back({job.Number, ShownText(FileName(job.InputPath)),
                    ShownText(FileName(job.OutputPath)),
                    ShownText(job.InputPath) + " \u2192 " + ShownText(job.OutputPath),
                    dialog ? dialog->Gauge->GetValue() : job.Percent});
  }
  for (TProgressList::TRow& row : Copier.Rows())
    rows.push_back(std::move(row));
  return rows;
}

// Finished jobs, latest first, each with the whole paths in its tip.
std::vector<TProgressList::TFinishedRow> B64Frame::FinishedRows() const {
  std::vector<TProgressList::TFinishedRow> rows;
  if (!JobsRunning) return rows;
  for (const JobList::Ended& job : JobsRunning->FinishedJobs())
    rows.push_back({job.Number, FinishedText(job),
                    ShownText(job.InputPath) + " \u2192 " + ShownText(job.OutputPath),
                    ShownText(FileName(job.OutputPath)), !job.Failure.empty()});
  return rows;
}

// Open and Show in Folder hand the output to the desktop; the row stays until it is dismissed.
std::uint32_t B64Frame::FinishedJob(std::uint32_t jobNumber, std::uint32_t action) {
  using Action = TProgressList::TFinishedAction;
  switch (static_cast<Action>(action)) {
  case Action::Open:
  case Action::ShowInFolder:
    if (const JobList::Ended* job = Jobs().FindFinished(jobNumber); job && job->Failure.empty()) {
      if (static_cast<Action>(action) == Action::Open)
        OpenWithDesktop(job->OutputPath);
      else
        ShowInFileManager(job->OutputPath);
    }
    return 0;
  case Action::Dismiss:
    Jobs().Dismiss(jobNumber);
    break;
  case Action::Clear:
    Jobs().ClearFinished();
    break;
  }
  RunningList->Refresh();
  return 0;
}

// The conversion ends at its next block, but the system may take a while longer to free what it
// had written (a second or more for gigabytes on some disks). The user sees the job go at once:
// its dialog closes as with Escape and its row goes; its job-finished message releases it later,
// as any other.
std::uint32_t B64Frame::StopJob(std::uint32_t jobNumber, std::uint32_t) {
  if (Copier.Stop(jobNumber)) return 0;
  if (!Jobs().Stop(jobNumber)) return 0;
  if (PERCENT* dialog = Jobs().Find(jobNumber).PercentDlg) dialog->Destroy(IDCANCEL);
  Stopping.insert(jobNumber);
  RunningList->Refresh();
  return 0;
}

// Called as the job is released. A stopped job is not told of: the user ended it.
// Screen readers hear of every job that ends well; a failure has its box, which they read.
void B64Frame::TellOfJobEnd(std::uint32_t jobNumber, const std::string& failure) {
  const auto found = StartTimes.find(jobNumber);
  if (found == StartTimes.end()) return;
  const JobStarted started = found->second;
  StartTimes.erase(found);
  const std::string name = ShownText(FileName(started.InputPath));
  const std::string done = started.Direction == Conversion::Decode
                               ? FillIn(UserText("B64Frame", "Kestravo: %1 decoded"), {name})
                               : FillIn(UserText("B64Frame", "Kestravo: %1 encoded"), {name});
  if (failure.empty()) {
    // Screen readers hear the line that the job's finished row shows.
    const JobList::Ended* ended = Jobs().FindFinished(jobNumber);
    AnnounceToScreenReaders(*this, ended ? FinishedText(*ended).c_str() : done.c_str());
  }
  if (std::chrono::steady_clock::now() - started.At <= kLongJob || IsActiveWindow()) return;
  if (!failure.empty()) {
    const std::string text =
        FillIn(UserText("B64Frame", "Kestravo: %1 failed: %2"), {name, failure});
    SendDesktopNotification(text.c_str(), "");
    return;
  }
  SendDesktopNotification(done.c_str(), started.OutputPath.c_str());
}
