// The job-finished message: the frame's job list releases the job that it names.
#include "codec/b64file.h"
#include "platform/widgets/message_box.h"
#include "shell/b64frame.h"
#include "trace/debug_trace.h"

#include <string>

// A message for no job of this frame changes nothing. The box waits for the user, and other
// jobs' messages arrive meanwhile: this job is gone by then. A stopped job ends without a box
// or a notification.
std::uint32_t B64Frame::PercentDestroy(std::uint32_t jobNumber, std::uint32_t) {
  DebugTrace("In B64Frame::PercentDestroy()\n");
  const B64File* codec = Jobs().Find(jobNumber).CodecFile;
  const bool stopped = codec && codec->ResultCode() == B64File::kStopped;
  Jobs().Finish(jobNumber, [this, jobNumber, stopped](const std::string& failure) {
    RunningList->Refresh();
    if (stopped)
      StartTimes.erase(jobNumber);
    else
      TellOfLongJob(jobNumber, failure);
    if (!failure.empty())
      WinMessageBox(GetHandle(), failure.c_str(), kProgramCaption, TMessageIcon::Error);
  });
  return 0;
}
