// The job-finished message: the frame releases the job that it names.
#include "codec/b64file.h"
#include "jobs/percent_dialog.h"
#include "platform/widgets/message_box.h"
#include "shell/b64frame.h"
#include "trace/debug_trace.h"

#include <memory>
#include <string>

namespace {

constexpr const char* kFailureCaption = "Kestravo Decoder";

} // namespace

// The monitor posts the message once, after its last look at the job, so the job's objects are
// free to go; a message for no job of this frame changes nothing.
std::uint32_t B64Frame::PercentDestroy(std::uint32_t jobNumber, std::uint32_t) {
  DebugTrace("In B64Frame::PercentDestroy()\n");
  std::unique_ptr<JobSlots::Slot> job = Jobs.Take(jobNumber);
  if (!job) return 0;
  if (job->PercentDlg && job->PercentDlg->GetHandle() != 0) job->PercentDlg->Destroy(IDCANCEL);
  // The monitor saw the done flag before it posted, so the outcome is complete.
  const std::string failure = job->CodecFile->ResultCode() == B64File::kDone
                                  ? std::string()
                                  : job->CodecFile->FailureText();
  if (CodecFile == job->CodecFile.get()) CodecFile = nullptr;
  job->CodecFile.reset();
  if (PercentDlg == job->PercentDlg.get()) PercentDlg = nullptr;
  job->PercentDlg.reset();
  // The box waits for the user, and other jobs' messages arrive meanwhile: this job is gone by
  // then.
  if (!failure.empty())
    WinMessageBox(GetHandle(), failure.c_str(), kFailureCaption, TMessageIcon::Error);
  return 0;
}
