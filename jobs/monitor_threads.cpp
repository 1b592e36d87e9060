/*
 * Binds the shared monitor loop to one job: each Run picks its direction's done flag, and Watch
 * supplies the rest.
 */
#include "jobs/monitor_threads.h"

#include "codec/b64file.h"
#include "jobs/percent_dialog.h"

JobMonitor::JobMonitor(B64File& codecFile, PERCENT& percentDlg, HWND frameWindow,
                       std::uint32_t jobNumber)
    : TThread(Ownership::DeleteOnExit), CodecFile(codecFile), PercentDlg(percentDlg),
      FrameWindow(frameWindow), JobNumber(jobNumber) {}

JobMonitor::~JobMonitor() = default;

// Returns only after the finished message is posted; codec and dialog must live until then.
int JobMonitor::Watch(const std::atomic<std::int32_t>& done) {
  return MonitorJob(CodecFile, done, *PercentDlg.Gauge, FrameWindow, JobNumber);
}

int DecodeMonitor::Run() {
  return Watch(CodecFile.DecodeDone());
}

int EncodeMonitor::Run() {
  return Watch(CodecFile.EncodeDone());
}
