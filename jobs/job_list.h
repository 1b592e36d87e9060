// JobList: the conversion jobs of one window, each from the command that starts it until the
// job-finished message releases it. Starting a job builds its objects in the order that keeps
// every borrowed object alive until its last use, starts the job's worker and monitor threads and
// returns; the job then ends on its own, and its monitor posts WM_USER with the job's number and
// 0 to the window the list was made with, whose handler calls Finish. A progress dialog stays on
// the screen for kLeastShown at least, and its job with it, so that a job that ends at once does
// not flash its dialog. A job that has ended, unless it was stopped, is then kept in the list of
// finished jobs until it is dismissed; only the latest kKeptFinished are kept. Runs on the window
// thread,
// except where a member says otherwise. Knows nothing of the window beyond its handle.
//
// Decode: the codec object on the input, the worker started at once, the progress dialog made
// and its window created, the monitor started. Encode: the codec object, the worker (not yet
// started), the progress dialog, the monitor, the dialog's window; then the worker and last the
// monitor are started.
//
// A thread that cannot be started raises TThread::ThreadError ("Error[thread]: creation
// failure"), a dialog whose window cannot be created TXWindow; neither is caught here, so the
// failure is reported as any command's error. What no thread uses yet is released first. A job
// whose worker runs without a monitor is stopped: its dialog's window is destroyed and it is no
// longer listed at once, and its objects and slot go once the worker is done with them.
#pragma once

#include "codec/b64file.h"
#include "jobs/job_slots.h"
#include "platform/widgets/delayed_calls.h"
#include "platform/widgets/window.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PERCENT;

class JobList {
public:
  // The codec object and the progress dialog of one job; both nullptr when there is no such job.
  struct Objects {
    B64File* CodecFile = nullptr;
    PERCENT* PercentDlg = nullptr;
  };

  // A job that runs, as the window shows it.
  struct Running {
    std::uint32_t Number;
    std::string InputPath;
    std::string OutputPath;
    int Percent; // the share of the input consumed so far, 0 to 100
  };

  // A job that has ended, as it ended.
  struct Ended {
    std::uint32_t Number;
    bool Decoded; // else it encoded
    std::string InputPath;
    std::string OutputPath;
    std::string Failure;        // why it failed; empty when it succeeded
    std::uint64_t OutputSize;   // the output's size once in place; 0 for a failed job
    std::string OutputKind;     // what the output is, in words ("JPEG image"); may be empty
  };
  // How many finished jobs are kept at most; older ones go first.
  static constexpr std::size_t kKeptFinished = 50;

  // `finishedTo` receives the job-finished message of every job started here.
  explicit JobList(HWND finishedTo);
  // Jobs still held may still be running; they are left to end with the process. Jobs that have
  // ended and only hold their dialogs on the screen are released.
  ~JobList();
  JobList(const JobList&) = delete;
  JobList& operator=(const JobList&) = delete;

  // Each returns the new job's number, the first parameter of its job-finished message.
  std::uint32_t StartDecode(const char* inputPath, const char* outputPath);
  // A decode whose codec object is made already, such as one that reads one part of a mail;
  // `inputPath` names its input in the list and the dialog.
  std::uint32_t StartDecode(std::unique_ptr<B64File> codecFile, const char* inputPath,
                            const char* outputPath);
  std::uint32_t StartEncode(const char* inputPath, const char* outputPath);

  // The shortest time a progress dialog shows.
  static constexpr std::chrono::milliseconds kLeastShown{150};

  // Why a released job's conversion failed, empty when it succeeded or was stopped.
  using Reported = std::function<void(const std::string& failure)>;

  // Releases job `number` on its job-finished message: destroys its dialog's window, deletes its
  // objects, and calls `reported`. A dialog that has shown for less than kLeastShown is released
  // when that time is up, from the window thread's loop; until then the job is still held. No
  // call when there is no such job. The monitor posts the message once, after its last look at
  // the job, so its objects are free to go.
  void Finish(std::uint32_t number, Reported reported);

  // The objects of the latest job started, while it runs.
  Objects Latest() const { return {LatestCodecFile, LatestPercentDlg}; }
  // The objects of job `number`, while it runs.
  Objects Find(std::uint32_t number) const;
  // Every job held, oldest first.
  std::vector<Running> RunningJobs() const;
  std::size_t Count() const { return Slots.Count(); }

  // The finished jobs kept, latest first.
  const std::vector<Ended>& FinishedJobs() const { return Finished; }
  // The finished job `number`; nullptr when none is kept.
  const Ended* FindFinished(std::uint32_t number) const;
  // Forgets finished job `number`; forgets every finished job.
  void Dismiss(std::uint32_t number);
  void ClearFinished() { Finished.clear(); }

  // Asks job `number` to stop: its conversion ends at its next block, writing no output, and its
  // job-finished message follows as for any job; Finish then reports no failure. False when
  // there is no such job.
  bool Stop(std::uint32_t number);

private:
  class JobStart; // one job on its way to running

  void Release(std::uint32_t number, const Reported& reported);
  // Releases a job that no monitor reports once its worker has set its done flag, looking again
  // every kAbandonedPoll from the window thread's loop.
  void ReleaseOnceDone(std::uint32_t number, B64File::Direction direction);
  static constexpr std::chrono::milliseconds kAbandonedPoll{20};

  void KeepFinished(const JobSlots::Slot& job, const std::string& failure);

  HWND FinishedTo;
  JobSlots Slots;
  std::vector<Ended> Finished; // latest first
  // The jobs that have ended and hold their dialogs on the screen for the rest of kLeastShown,
  // and the context of their timers, which go with the list.
  std::vector<std::uint32_t> Held;
  TDelayedCalls Holds;
  B64File* LatestCodecFile = nullptr;
  PERCENT* LatestPercentDlg = nullptr;
};
