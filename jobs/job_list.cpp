#include "jobs/job_list.h"

#include "codec/b64file.h"
#include "jobs/monitor_threads.h"
#include "jobs/percent_dialog.h"
#include "jobs/worker_threads.h"
#include "platform/mime/media_type.h"
#include "platform/widgets/content_type.h"
#include "resources/ids.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>

// One job on its way to running. Should a step fail, its destructor undoes what no thread uses
// yet.
class JobList::JobStart {
public:
  // The codec object on the input, in a new slot of the list's.
  JobStart(JobList& list, B64File::Direction direction, std::unique_ptr<B64File> codecFile,
           const char* inputPath, const char* outputPath)
      : List(list), Job(AddSlot(list, std::move(codecFile))), Direction(direction) {
    Job.InputPath = inputPath;
    Job.OutputPath = outputPath;
    Job.Decodes = direction == B64File::Direction::Decode;
    List.LatestCodecFile = Job.CodecFile.get();
  }

  ~JobStart() {
    if (Started) return;
    if (!ThreadRunning) {
      Release();
      return;
    }
    // The worker runs, but no monitor will report its end. The command has failed, so the
    // conversion is stopped, its dialog and its row go now, and its objects once the worker has
    // let go of them.
    Job.CodecFile->Stop();
    if (Job.PercentDlg) Job.PercentDlg->Destroy(IDCANCEL);
    Job.Abandoned = true;
    List.ReleaseOnceDone(Job.Number, Direction);
  }

  JobStart(const JobStart&) = delete;
  JobStart& operator=(const JobStart&) = delete;

  B64File& Codec() const { return *Job.CodecFile; }
  std::uint32_t Number() const { return Job.Number; }
  HWND FinishedTo() const { return List.FinishedTo; }

  // The progress dialog, titled with the input path; its window is not made yet. It leaves the
  // keyboard where the user was typing.
  PERCENT& NewDialog(const char* inputPath) {
    Job.PercentDlg = std::make_unique<PERCENT>(nullptr, kPercentDialog, inputPath);
    Job.PercentDlg->ShowWithoutFocus();
    List.LatestPercentDlg = Job.PercentDlg.get();
    return *Job.PercentDlg;
  }

  // The dialog's window, modeless. The window's menu shortcuts work while it has the keyboard.
  void CreateDialog() {
    Job.PercentDlg->Create();
    Job.Shown = std::chrono::steady_clock::now();
    if (const TWindow* window = TWindow::FromHandle(List.FinishedTo))
      Job.PercentDlg->UseShortcutsOf(*window);
  }

  // A thread object that could not start is still ours and goes with `thread`; one that started
  // owns itself (it deletes itself when its thread ends), so it is let go of here.
  void Start(std::unique_ptr<TThread> thread) {
    thread->Start();
    [[maybe_unused]] TThread* ownsItself = thread.release();
    ThreadRunning = true;
  }

  std::uint32_t Finish() {
    Started = true;
    return Job.Number;
  }

private:
  static JobSlots::Slot& AddSlot(JobList& list, std::unique_ptr<B64File> codecFile) {
    JobSlots::Slot& slot = list.Slots.Add();
    slot.CodecFile = std::move(codecFile);
    return slot;
  }

  void Release() {
    std::unique_ptr<JobSlots::Slot> slot = List.Slots.Take(Job.Number);
    if (!slot) return;
    if (List.LatestCodecFile == slot->CodecFile.get()) List.LatestCodecFile = nullptr;
    if (slot->PercentDlg) {
      slot->PercentDlg->Destroy(IDCANCEL);
      if (List.LatestPercentDlg == slot->PercentDlg.get()) List.LatestPercentDlg = nullptr;
    }
  }

  JobList& List;
  JobSlots::Slot& Job;
  const B64File::Direction Direction;
  bool ThreadRunning = false;
  bool Started = false;
};

JobList::JobList(HWND finishedTo) : FinishedTo(finishedTo) {}

JobList::~JobList() {
  while (!Held.empty())
    Release(Held.back(), nullptr);
}

std::uint32_t JobList::StartDecode(const char* inputPath, const char* outputPath) {
  return StartDecode(std::make_unique<B64File>(inputPath), inputPath, outputPath);
}

std::uint32_t JobList::StartDecode(std::unique_ptr<B64File> codecFile, const char* inputPath,
                                   const char* outputPath) {
  JobStart job(*this, B64File::Direction::Decode, std::move(codecFile), inputPath, outputPath);
  job.Start(std::make_unique<DecodeThread>(job.Codec(), outputPath));
  PERCENT& dialog = job.NewDialog(inputPath);
  job.CreateDialog();
  job.Start(std::make_unique<DecodeMonitor>(job.Codec(), dialog, job.FinishedTo(), job.Number()));
  return job.Finish();
}

std::uint32_t JobList::StartEncode(const char* inputPath, const char* outputPath) {
  JobStart job(*this, B64File::Direction::Encode, std::make_unique<B64File>(inputPath), inputPath,
               outputPath);
  auto worker = std::make_unique<EncodeThread>(job.Codec(), outputPath);
  PERCENT& dialog = job.NewDialog(inputPath);
  auto monitor =
      std::make_unique<EncodeMonitor>(job.Codec(), dialog, job.FinishedTo(), job.Number());
  job.CreateDialog();
  job.Start(std::move(worker));
  job.Start(std::move(monitor));
  return job.Finish();
}

void JobList::Finish(std::uint32_t number, Reported reported) {
  const JobSlots::Slot* job = Slots.Find(number);
  if (!job) return;
  if (job->PercentDlg && job->PercentDlg->GetHandle() != 0) {
    const auto shown = std::chrono::steady_clock::now() - job->Shown;
    if (shown < kLeastShown) {
      const auto rest = std::chrono::ceil<std::chrono::milliseconds>(kLeastShown - shown);
      Held.push_back(number);
      Holds.After(rest,
                  [this, number, reported = std::move(reported)] { Release(number, reported); });
      return;
    }
  }
  Release(number, reported);
}

void JobList::Release(std::uint32_t number, const Reported& reported) {
  std::erase(Held, number);
  std::unique_ptr<JobSlots::Slot> job = Slots.Take(number);
  if (!job) return;
  if (job->PercentDlg && job->PercentDlg->GetHandle() != 0) job->PercentDlg->Destroy(IDCANCEL);
  // The monitor saw the done flag before it posted, so the outcome is complete. A stopped job
  // has no failure text: the user asked for its end.
  const B64File::Outcome outcome = job->CodecFile->Result();
  const std::string failure =
      outcome == B64File::Outcome::Done ? std::string() : job->CodecFile->FailureText();
  if (!job->Abandoned && outcome != B64File::Outcome::Stopped) KeepFinished(*job, failure);
  if (LatestCodecFile == job->CodecFile.get()) LatestCodecFile = nullptr;
  job->CodecFile.reset();
  if (LatestPercentDlg == job->PercentDlg.get()) LatestPercentDlg = nullptr;
  job->PercentDlg.reset();
  if (reported) reported(failure);
}

// The output is in place when a job has succeeded, so its size and kind are those of the file the
// user will find.
void JobList::KeepFinished(const JobSlots::Slot& job, const std::string& failure) {
  Ended ended{job.Number, job.Decodes, job.InputPath, job.OutputPath, failure, 0, {}};
  struct stat info {};
  if (failure.empty() && ::stat(job.OutputPath.c_str(), &info) == 0) {
    ended.OutputSize = static_cast<std::uint64_t>(info.st_size);
    if (S_ISREG(info.st_mode)) ended.OutputKind = ContentDescription(kestravo::mime::MediaTypeOfFile(job.OutputPath));
  }
  Finished.insert(Finished.begin(), std::move(ended));
  if (Finished.size() > kKeptFinished) Finished.resize(kKeptFinished);
}

const JobList::Ended* JobList::FindFinished(std::uint32_t number) const {
  const auto found = std::find_if(Finished.begin(), Finished.end(),
                                  [number](const Ended& job) { return job.Number == number; });
  return found == Finished.end() ? nullptr : &*found;
}

void JobList::Dismiss(std::uint32_t number) {
  std::erase_if(Finished, [number](const Ended& job) { return job.Number == number; });
}

void JobList::ReleaseOnceDone(std::uint32_t number, B64File::Direction direction) {
  const JobSlots::Slot* job = Slots.Find(number);
  if (!job) return;
  if (job->CodecFile->DoneFlag(direction).load(std::memory_order_acquire) == 1) {
    Release(number, nullptr);
    return;
  }
  Holds.After(kAbandonedPoll, [this, number, direction] { ReleaseOnceDone(number, direction); });
}

JobList::Objects JobList::Find(std::uint32_t number) const {
  const JobSlots::Slot* slot = Slots.Find(number);
  if (!slot) return {};
  return {slot->CodecFile.get(), slot->PercentDlg.get()};
}

// The percentage is the one the monitor reads: an atomic count, safe while the worker runs.
std::vector<JobList::Running> JobList::RunningJobs() const {
  std::vector<Running> jobs;
  for (const std::unique_ptr<JobSlots::Slot>& slot : Slots.All())
    if (!slot->Abandoned)
      jobs.push_back({slot->Number, slot->InputPath, slot->OutputPath, slot->CodecFile->Percent()});
  return jobs;
}

bool JobList::Stop(std::uint32_t number) {
  const JobSlots::Slot* slot = Slots.Find(number);
  if (!slot) return false;
  slot->CodecFile->Stop();
  return true;
}
