// DecodeMonitor and EncodeMonitor: the monitor of one conversion job, one implementation taking
// the direction whose done flag it watches. At its start and then every
// 750 milliseconds, until the codec's done flag is set, it shows the share of the input consumed
// on the job's progress dialog, read at that moment; as soon as the flag is set it shows 100 and
// posts the job-finished message, WM_USER with the job's number and 0, to the main frame window.
// It borrows the codec object and the dialog and releases nothing: releasing is the window
// thread's, on that message. A started monitor deletes itself when its thread ends.
#pragma once

#include "codec/b64file.h"
#include "platform/posix/thread.h"
#include "platform/widgets/gauge.h"
#include "platform/widgets/post_message.h"
#include "trace/debug_trace.h"

#include <atomic>
#include <cstdint>

class PERCENT;

inline constexpr std::uint32_t kGaugeInterval = 750; // milliseconds between two gauge updates

// The monitor's loop over any object with an int Percent() const that another thread may call
// while `done` is 0. The flag is tested before every percentage is read, so a job that is
// already done reads none; each value read is shown at once, so the gauge never lags what the
// job has done by an interval. Between two reads the monitor waits for the flag, not for the
// interval, so the message goes out as soon as the job is done (the flag must be set with
// RaiseFlag for that). Nothing of the job is touched once the message is posted.
template <class Codec>
int MonitorJob(const Codec& codec, const std::atomic<std::int32_t>& done, TGauge& gauge,
               HWND frameWindow, std::uint32_t jobNumber, std::uint32_t interval = kGaugeInterval) {
  while (done.load(std::memory_order_acquire) == 0) {
    gauge.SetValue(codec.Percent());
    if (WaitForFlag(done, interval)) break;
  }
  gauge.SetValue(100);
  DebugTrace("Posting the Message to Destroy the Dialog to %lx\n",
             static_cast<unsigned long>(frameWindow));
  WinPostMsg(frameWindow, WM_USER, jobNumber, 0);
  return 0;
}

// A monitor holds borrowed references to the job's codec object and dialog, the frame's window
// handle, read when the monitor is made, and the job's number for the message; it watches the
// done flag of its direction (DecodeDone or EncodeDone).
class JobMonitor : public TThread {
public:
  JobMonitor(B64File& codecFile, PERCENT& percentDlg, HWND frameWindow, std::uint32_t jobNumber,
             B64File::Direction direction);
  ~JobMonitor() override;

  int Run() override;

private:
  B64File& CodecFile;
  PERCENT& PercentDlg;
  const HWND FrameWindow;
  const std::uint32_t JobNumber;
  const B64File::Direction Way;
};

class DecodeMonitor : public JobMonitor {
public:
  DecodeMonitor(B64File& codecFile, PERCENT& percentDlg, HWND frameWindow, std::uint32_t jobNumber)
      : JobMonitor(codecFile, percentDlg, frameWindow, jobNumber, B64File::Direction::Decode) {}
};

class EncodeMonitor : public JobMonitor {
public:
  EncodeMonitor(B64File& codecFile, PERCENT& percentDlg, HWND frameWindow, std::uint32_t jobNumber)
      : JobMonitor(codecFile, percentDlg, frameWindow, jobNumber, B64File::Direction::Encode) {}
};
