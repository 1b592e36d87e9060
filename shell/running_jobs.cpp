// The running jobs as the main window shows them: started from a command or a dropped file,
// listed in the client area with their percentages, stopped from there, told of to screen
// readers when one ends, and in a desktop notification when a long one ends while the user works
// elsewhere.
#include "jobs/percent_dialog.h"
#include "platform/text/user_text.h"
#include "platform/widgets/announcement.h"
#include "platform/widgets/desktop_notification.h"
#include "shell/b64frame.h"
#include "shell/path_parts.h"

#include <string>

namespace {

using kestravo::FillIn;
using kestravo::UserText;

std::string FileName(const std::string& path) {
  const PathParts parts = SplitPath(path);
  return parts.BaseName + parts.Extension;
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
    rows.push_back({job.Number, FileName(job.InputPath), FileName(job.OutputPath),
                    job.InputPath + " \u2192 " + job.OutputPath,
                    dialog ? dialog->Gauge->GetValue() : job.Percent});
  }
  return rows;
}

// The conversion ends at its next block, but the system may take a while longer to free what it
// had written (a second or more for gigabytes on some disks). The user sees the job go at once:
// its dialog closes as with Escape and its row goes; its job-finished message releases it later,
// as any other.
std::uint32_t B64Frame::StopJob(std::uint32_t jobNumber, std::uint32_t) {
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
  const std::string name = FileName(started.InputPath);
  const std::string done = started.Direction == Conversion::Decode
                               ? FillIn(UserText("B64Frame", "Kestravo: %1 decoded"), {name})
                               : FillIn(UserText("B64Frame", "Kestravo: %1 encoded"), {name});
  if (failure.empty()) AnnounceToScreenReaders(*this, done.c_str());
  if (std::chrono::steady_clock::now() - started.At <= kLongJob || IsActiveWindow()) return;
  if (!failure.empty()) {
    const std::string text =
        FillIn(UserText("B64Frame", "Kestravo: %1 failed: %2"), {name, failure});
    SendDesktopNotification(text.c_str(), "");
    return;
  }
  SendDesktopNotification(done.c_str(), started.OutputPath.c_str());
}
