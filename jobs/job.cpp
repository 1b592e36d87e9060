#include "jobs/job.h"

#include "codec/b64file.h"
#include "jobs/monitor_threads.h"
#include "jobs/percent_dialog.h"
#include "jobs/worker_threads.h"
#include "resources/ids.h"
#include "shell/b64frame.h"

#include <memory>

namespace {

// One job on its way to running. Should a step fail, its destructor undoes what no thread
// uses yet.
class JobStart {
public:
  // The codec object on the input, in a new slot of the frame's.
  JobStart(B64Frame& frame, const char* inputPath)
      : Frame(frame), Job(AddSlot(frame, std::make_unique<B64File>(inputPath))) {
    Frame.CodecFile = Job.CodecFile.get();
  }

  ~JobStart() {
    if (Started) return;
    if (!ThreadRunning) {
      Release();
    } else if (Job.PercentDlg) {
      // FIXME: without a monitor nothing reports the job, so its objects stay in the slot.
      Job.PercentDlg->Destroy(IDCANCEL);
    }
  }

  JobStart(const JobStart&) = delete;
  JobStart& operator=(const JobStart&) = delete;

  B64File& Codec() const { return *Job.CodecFile; }
  std::uint32_t Number() const { return Job.Number; }
  HWND FrameWindow() const { return Frame.GetHandle(); }

  // The progress dialog, titled with the input path; its window is not made yet.
  PERCENT& NewDialog(const char* inputPath) {
    Job.PercentDlg = std::make_unique<PERCENT>(nullptr, kPercentDialog, inputPath);
    Frame.PercentDlg = Job.PercentDlg.get();
    return *Job.PercentDlg;
  }

  // The dialog's window, modeless.
  void CreateDialog() { Job.PercentDlg->Create(); }

  // A thread object that could not start is still ours and goes here; one that started owns
  // itself from then on.
  void Start(std::unique_ptr<TThread> thread) {
    thread->Start();
    thread.release();
    ThreadRunning = true;
  }

  std::uint32_t Finish() {
    Started = true;
    return Job.Number;
  }

private:
  static JobSlots::Slot& AddSlot(B64Frame& frame, std::unique_ptr<B64File> codecFile) {
    JobSlots::Slot& slot = frame.Jobs.Add();
    slot.CodecFile = std::move(codecFile);
    return slot;
  }

  void Release() {
    std::unique_ptr<JobSlots::Slot> slot = Frame.Jobs.Take(Job.Number);
    if (!slot) return;
    if (Frame.CodecFile == slot->CodecFile.get()) Frame.CodecFile = nullptr;
    if (slot->PercentDlg) {
      slot->PercentDlg->Destroy(IDCANCEL);
      if (Frame.PercentDlg == slot->PercentDlg.get()) Frame.PercentDlg = nullptr;
    }
  }

  B64Frame& Frame;
  JobSlots::Slot& Job;
  bool ThreadRunning = false;
  bool Started = false;
};

} // namespace

std::uint32_t StartDecodeJob(B64Frame& frame, const char* inputPath, const char* outputPath) {
  JobStart job(frame, inputPath);
  job.Start(std::make_unique<DecodeThread>(job.Codec(), outputPath));
  PERCENT& dialog = job.NewDialog(inputPath);
  job.CreateDialog();
  job.Start(std::make_unique<DecodeMonitor>(job.Codec(), dialog, job.FrameWindow(), job.Number()));
  return job.Finish();
}

std::uint32_t StartEncodeJob(B64Frame& frame, const char* inputPath, const char* outputPath) {
  JobStart job(frame, inputPath);
  auto worker = std::make_unique<EncodeThread>(outputPath, job.Codec());
  PERCENT& dialog = job.NewDialog(inputPath);
  auto monitor =
      std::make_unique<EncodeMonitor>(job.Codec(), dialog, job.FrameWindow(), job.Number());
  job.CreateDialog();
  job.Start(std::move(worker));
  job.Start(std::move(monitor));
  return job.Finish();
}
