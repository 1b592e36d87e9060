#include "jobs/monitor_threads.h"

#include "jobs/percent_dialog.h"

JobMonitor::JobMonitor(B64File& codecFile, PERCENT& percentDlg, HWND frameWindow,
                       std::uint32_t jobNumber, B64File::Direction direction)
    : TThread(Ownership::DeleteOnExit), CodecFile(codecFile), PercentDlg(percentDlg),
      FrameWindow(frameWindow), JobNumber(jobNumber), Way(direction) {}

JobMonitor::~JobMonitor() = default;

int JobMonitor::Run() {
  return MonitorJob(CodecFile, CodecFile.DoneFlag(Way), *PercentDlg.Gauge, FrameWindow, JobNumber);
}
