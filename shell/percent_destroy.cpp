// The job-finished message: the frame's job list releases the job that it names.
#include "codec/b64file.h"
#include "jobs/job_list.h"
#include "jobs/percent_dialog.h"
#include "platform/text/user_text.h"
#include "platform/widgets/message_box.h"
#include "shell/b64frame.h"
#include "trace/debug_trace.h"

#include <string>

namespace {

// A decode that succeeded but skipped bytes that are not Base64 (a base64url file, a binary
// chosen by mistake, a damaged file) has written what the rest gave, which may be garbage: the
// user hears of it, and that the output was written all the same, e.g. "/home/a/photo.b64: 1234
// bytes are not Base64 and were skipped, the first at byte 17." and "The output /home/a/photo.jpg
// was still written from the rest." Empty for every other job.
std::string SkippedWarning(const JobList::Objects& job, const std::string& outputPath) {
  if (!job.CodecFile || !job.PercentDlg || job.CodecFile->Result() != B64File::Outcome::Done)
    return {};
  const std::string skipped = job.CodecFile->SkipText();
  return skipped.empty()
             ? skipped
             : kestravo::FillIn(
                   kestravo::UserText("B64Frame",
                                      "%1: %2.\nThe output %3 was still written from the rest."),
                   {job.PercentDlg->Caption, skipped, outputPath});
}

// The output path of a running job; empty when there is no such job.
std::string OutputOf(const JobList& jobs, std::uint32_t number) {
  for (const JobList::Running& job : jobs.RunningJobs())
    if (job.Number == number) return job.OutputPath;
  return {};
}

} // namespace

// A message for no job of this frame changes nothing. The box waits for the user, and other
// jobs' messages arrive meanwhile: this job is gone by then. A stopped job ends without a box
// or a notification.
std::uint32_t B64Frame::PercentDestroy(std::uint32_t jobNumber, std::uint32_t) {
  DebugTrace("In B64Frame::PercentDestroy()\n");
  const JobList::Objects job = Jobs().Find(jobNumber);
  const B64File* codec = job.CodecFile;
  const bool stopped = codec && codec->Result() == B64File::Outcome::Stopped;
  const std::string skipped = SkippedWarning(job, OutputOf(Jobs(), jobNumber));
  Jobs().Finish(jobNumber, [this, jobNumber, stopped, skipped](const std::string& failure) {
    RunningList->Refresh();
    if (stopped)
      StartTimes.erase(jobNumber);
    else
      TellOfJobEnd(jobNumber, failure);
    // After the job's own word, so that the last part's ends with what the mail gave.
    Mails.JobEnded(jobNumber, !stopped && failure.empty());
    if (!failure.empty())
      WinMessageBox(GetHandle(), failure.c_str(), ProgramCaption().c_str(), TMessageIcon::Error);
    if (!skipped.empty())
      WinMessageBox(GetHandle(), skipped.c_str(), ProgramCaption().c_str(), TMessageIcon::Warning);
  });
  return 0;
}
