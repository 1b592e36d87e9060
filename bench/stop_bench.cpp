// How fast Stop takes effect in the desktop program, offscreen: the real main window runs a job
// that reads without end (/dev/zero, decoded or encoded into /dev/shm), and its Stop button in
// the list of jobs is pressed once the job has run for a while. Prints, as the median and the
// slowest of the rounds, the time from the press to what the user sees (the job's progress
// dialog and its row gone), to the conversion's end (its done flag, seen by a watching thread;
// it includes the system freeing what the job had written) and to the job's release.
//
// Usage: stop_bench [DIRECTORY]   (the outputs go there; /dev/shm by default)
//   ROUNDS  the rounds of each direction (20)
//   RUN     how long each job runs before Stop, in milliseconds (300)
#include "codec/b64file.h"
#include "jobs/percent_dialog.h"
#include "resources/templates.h"
#include "shell/b64frame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

void RunFor(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void Report(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("  %s: median %.1f ms, slowest %.1f ms\n", what, times[(times.size() - 1) / 2],
              times.back());
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  SetTemplates(ProgramTemplates());
  const int rounds =
      qEnvironmentVariableIsSet("ROUNDS") ? qEnvironmentVariableIntValue("ROUNDS") : 20;
  const int run = qEnvironmentVariableIsSet("RUN") ? qEnvironmentVariableIntValue("RUN") : 300;
  QTemporaryDir directory(QDir(argc > 1 ? argv[1] : "/dev/shm").filePath("kestravo-stop-XXXXXX"));
  if (!directory.isValid() || rounds <= 0) {
    std::fprintf(stderr, "stop_bench: no directory for the outputs, or no rounds\n");
    return 2;
  }
  B64Frame frame(nullptr, kProgramCaption);
  frame.Create();
  frame.Show();
  const std::string output = directory.filePath("out").toStdString();

  for (const bool encode : {false, true}) {
    std::vector<double> toSeen;
    std::vector<double> toEnd;
    std::vector<double> toRelease;
    for (int round = 0; round < rounds; ++round) {
      const std::uint32_t job = encode ? frame.Jobs().StartEncode("/dev/zero", output.c_str())
                                       : frame.Jobs().StartDecode("/dev/zero", output.c_str());
      frame.JobView().Refresh();
      RunFor(run);
      B64File* codec = frame.Jobs().Find(job).CodecFile;
      auto* stop = frame.GetWidget()->findChild<QAbstractButton*>();
      if (!codec || !stop) {
        std::fprintf(stderr, "stop_bench: the job or its Stop button is missing\n");
        return 1;
      }
      const std::atomic<std::int32_t>& done = encode ? codec->EncodeDone() : codec->DecodeDone();
      std::atomic<bool> pressed{false};
      Clock::time_point pressedAt;
      Clock::time_point endedAt;
      std::thread watcher([&] {
        while (!pressed.load(std::memory_order_acquire))
          std::this_thread::yield();
        while (done.load(std::memory_order_acquire) == 0)
          std::this_thread::yield();
        endedAt = Clock::now();
      });
      pressedAt = Clock::now();
      pressed.store(true, std::memory_order_release);
      stop->click();
      const PERCENT* dialog = frame.Jobs().Find(job).PercentDlg;
      while (dialog->GetHandle() != 0 || frame.JobView().GetCount() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
      const Clock::time_point seenAt = Clock::now();
      while (frame.Jobs().Count() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      const Clock::time_point releasedAt = Clock::now();
      watcher.join();
      toSeen.push_back(Milliseconds(seenAt - pressedAt));
      toEnd.push_back(Milliseconds(endedAt - pressedAt));
      toRelease.push_back(Milliseconds(releasedAt - pressedAt));
    }
    std::printf("Stop of an endless %s after %d ms, %d rounds:\n", encode ? "encode" : "decode",
                run, rounds);
    Report("to its dialog and row gone", toSeen);
    Report("to the conversion's end", toEnd);
    Report("to the job's release", toRelease);
  }
  return 0;
}
