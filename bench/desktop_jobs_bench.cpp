// The desktop program's job list, offscreen: a thousand encode jobs of 4 KiB each, one after
// another, each started as soon as the previous one's job-finished message has come, in several
// rounds. Prints the medians of the rounds: the time from the first start to the last message
// (with the fastest and the slowest round) and until the last progress dialog had gone, which
// each stays 150 ms at least; then the median time of one job from its start to its message.
//
// With a second argument, a large file, it then encodes that file in one job, round after round,
// and prints the median time from the job's start to its message, to set beside kestravo-cli's.
//
// Usage: desktop_jobs_bench [DIRECTORY [LARGE_FILE]]   (the files are made in DIRECTORY;
//                                                       /dev/shm by default)
//   KESTRAVO_BENCH_JOBS  the number of jobs (1000)
//   KESTRAVO_BENCH_ROUNDS  the rounds (5)
#include "jobs/job_list.h"
#include "platform/widgets/event_table.h"
#include "platform/widgets/frame_window.h"
#include "resources/templates.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kInputBytes = 4096;

// The window that receives the job-finished messages and hands them to its job list.
class Frame : public TEventTable<Frame, TFrameWindow> {
public:
  Frame() : TEventTable(nullptr, "Kestravo Decoder") {}

  static std::span<const TEventEntry> EventTable();

  JobList* Jobs = nullptr;
  int Finished = 0;
  Clock::time_point LastMessage;

private:
  std::uint32_t JobFinished(std::uint32_t number, std::uint32_t) {
    LastMessage = Clock::now();
    ++Finished;
    Jobs->Finish(number, [](const std::string& failure) {
      if (!failure.empty()) std::fprintf(stderr, "desktop_jobs_bench: %s\n", failure.c_str());
    });
    return 0;
  }
};

std::span<const TEventEntry> Frame::EventTable() {
  static constexpr TEventEntry kTable[] = {MessageEntry<&Frame::JobFinished>(WM_USER)};
  return kTable;
}

double Median(const std::vector<double>& sorted) {
  return sorted[(sorted.size() - 1) / 2];
}

double Seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  SetTemplates(ProgramTemplates());
  const int jobs = qEnvironmentVariableIsSet("KESTRAVO_BENCH_JOBS")
                       ? qEnvironmentVariableIntValue("KESTRAVO_BENCH_JOBS")
                       : 1000;
  const int rounds = qEnvironmentVariableIsSet("KESTRAVO_BENCH_ROUNDS")
                         ? qEnvironmentVariableIntValue("KESTRAVO_BENCH_ROUNDS")
                         : 5;
  QTemporaryDir directory(QDir(argc > 1 ? argv[1] : "/dev/shm").filePath("kestravo-jobs-XXXXXX"));
  if (!directory.isValid() || jobs <= 0 || rounds <= 0) {
    std::fprintf(stderr, "desktop_jobs_bench: no directory for the files, or no jobs\n");
    return 2;
  }

  std::vector<std::string> inputs;
  std::mt19937 random(17);
  std::string bytes(kInputBytes, '\0');
  for (int i = 0; i < jobs; ++i) {
    for (char& byte : bytes)
      byte = static_cast<char>(random() & 0xFF);
    inputs.push_back(directory.filePath(QString("in%1").arg(i)).toStdString());
    std::ofstream(inputs.back(), std::ios::binary)
        .write(bytes.data(), std::streamsize(bytes.size()));
  }

  Frame frame;
  frame.Create();
  frame.Show();
  JobList list(frame.GetHandle());
  frame.Jobs = &list;

  std::vector<double> toMessages;
  std::vector<double> toGone;
  std::vector<double> each;
  for (int round = 0; round < rounds; ++round) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < jobs; ++i) {
      const std::string output = inputs[i] + ".b64";
      const int before = frame.Finished;
      const Clock::time_point started = Clock::now();
      list.StartEncode(inputs[i].c_str(), output.c_str());
      while (frame.Finished == before)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      each.push_back(Seconds(frame.LastMessage - started));
    }
    toMessages.push_back(Seconds(frame.LastMessage - start));
    while (list.Count() > 0)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    toGone.push_back(Seconds(Clock::now() - start));
  }

  if (argc > 2) {
    // One large job at a time, as the desktop program runs it.
    const std::string large = argv[2];
    const std::string output = directory.filePath("large.b64").toStdString();
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
      std::remove(output.c_str());
      const int before = frame.Finished;
      const Clock::time_point started = Clock::now();
      list.StartEncode(large.c_str(), output.c_str());
      while (frame.Finished == before)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      times.push_back(Seconds(frame.LastMessage - started));
      while (list.Count() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    std::remove(output.c_str());
    std::sort(times.begin(), times.end());
    std::printf("one desktop job encoding %s, median of %d rounds: %.3f s (%.3f-%.3f) from its "
                "start to its message\n",
                large.c_str(), rounds, Median(times), times.front(), times.back());
  }

  std::sort(toMessages.begin(), toMessages.end());
  std::sort(toGone.begin(), toGone.end());
  std::sort(each.begin(), each.end());
  std::printf("%d jobs of %zu bytes one after another, median of %d rounds: %.3f s to the last "
              "job-finished message (%.3f-%.3f), %.3f s until the last dialog had gone; "
              "%.2f ms from a job's start to its message (median of all)\n",
              jobs, kInputBytes, rounds, Median(toMessages), toMessages.front(), toMessages.back(),
              Median(toGone), Median(each) * 1e3);
  return 0;
}
