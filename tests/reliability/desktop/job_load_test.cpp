// The desktop program's jobs under load, offscreen: a thousand jobs one after another in one
// session, twenty at once, and the program ended while long jobs run. Every job's output is
// right, every progress dialog goes when its job ends, nothing stays behind (the LeakSanitizer
// build checks the memory), and an exit in the middle of jobs is a clean one that leaves no
// partial output.
#include "codec/b64file.h"
#include "jobs/job_support.h"
#include "shell/b64frame.h"
#include "support/no_tmpfile_shim.h"
#include "support/qtest_registry.h"
#include "support/reference_codec.h"
#include "support/windows.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using kestravo::test::JobFiles;
using kestravo::test::RandomBytes;
using kestravo::test::ReadFile;
using kestravo::test::ReferenceEncode;
using kestravo::test::ShowingTitles;

namespace {

namespace fs = std::filesystem;

constexpr int kWait = 60000;

struct Frame {
  Frame() {
    Window.Create();
    Window.Show();
  }
  B64Frame Window{nullptr, "Kestravo Decoder"};
};

// Windows whose deletion was asked for are gone once the loop has turned.
int TopLevelWindows() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return int(QApplication::topLevelWidgets().size());
}

// One job of the load: its files and what its output must hold.
struct Job {
  std::uint32_t Number = 0;
  std::string Input;
  std::string Output;
  std::string Expected;
};

Job StartJob(B64Frame& frame, const JobFiles& files, unsigned index, std::size_t size) {
  const bool encode = index % 2 == 0;
  const std::string bytes = RandomBytes(size, index);
  Job job;
  job.Input = files.Write("in" + std::to_string(index), encode ? bytes : ReferenceEncode(bytes));
  job.Output = files.Path("out" + std::to_string(index));
  job.Expected = encode ? ReferenceEncode(bytes) : bytes;
  job.Number = encode ? frame.Jobs().StartEncode(job.Input.c_str(), job.Output.c_str())
                      : frame.Jobs().StartDecode(job.Input.c_str(), job.Output.c_str());
  return job;
}

// Checks a job that its frame has released: its output and that its dialog has gone.
void CheckEnded(const Job& job, const std::set<std::string>& showing) {
  QVERIFY2(ReadFile(job.Output) == job.Expected, job.Output.c_str());
  QVERIFY2(showing.count(job.Input) == 0, ("the dialog of " + job.Input + " stays").c_str());
  fs::remove(job.Input);
  fs::remove(job.Output);
}

uint64_t FreeSpace(const std::string& directory) {
  struct statvfs info {};
  if (statvfs(directory.c_str(), &info) != 0) return 0;
  return uint64_t(info.f_bavail) * info.f_frsize;
}

} // namespace

class JobLoadTest : public QObject {
  Q_OBJECT

private slots:
  // Each job shows its progress dialog for 150 ms at least, however small, so the thousand run
  // 32 at a time at most: a new one starts whenever one has ended.
  void ThousandJobsInOneSession() {
    Frame frame;
    JobFiles files;
    const int windowsBefore = TopLevelWindows();
    constexpr unsigned kJobs = 1000;
    constexpr std::size_t kAtOnce = 32;
    std::deque<Job> running;
    unsigned started = 0;
    unsigned ended = 0;
    while (ended < kJobs) {
      while (started < kJobs && running.size() < kAtOnce) {
        // Mostly small, now and then one that needs several reads and writes.
        const std::size_t size = started % 100 == 0 ? 1500000 : started % 7 * 999;
        running.push_back(StartJob(frame.Window, files, started++, size));
      }
      auto isReleased = [&](const Job& job) {
        return !frame.Window.Jobs().Find(job.Number).CodecFile;
      };
      QVERIFY2(QTest::qWaitFor(
                   [&] { return std::any_of(running.begin(), running.end(), isReleased); }, kWait),
               "a job never ended");
      const std::set<std::string> showing = ShowingTitles();
      for (auto job = running.begin(); job != running.end();) {
        if (!isReleased(*job)) {
          ++job;
          continue;
        }
        CheckEnded(*job, showing);
        if (QTest::currentTestFailed()) return;
        job = running.erase(job);
        ++ended;
      }
    }
    QCOMPARE(frame.Window.Jobs().Count(), std::size_t{0});
    QVERIFY(frame.Window.CodecFile() == nullptr && frame.Window.PercentDlg() == nullptr);
    QCOMPARE(TopLevelWindows(), windowsBefore);
  }

  void TwentyJobsAtOnce() {
    Frame frame;
    JobFiles files;
    const int windowsBefore = TopLevelWindows();
    std::vector<Job> jobs;
    for (unsigned i = 0; i < 20; ++i)
      jobs.push_back(StartJob(frame.Window, files, i, 1000000 + 100000 * i));
    // Nothing is released before the loop turns: all twenty run, each with its dialog.
    QCOMPARE(frame.Window.Jobs().Count(), std::size_t{20});
    const std::set<std::string> showingAtStart = ShowingTitles();
    for (const Job& job : jobs)
      QVERIFY2(showingAtStart.count(job.Input) == 1, job.Input.c_str());

    QVERIFY(QTest::qWaitFor([&] { return frame.Window.Jobs().Count() == 0; }, kWait));
    const std::set<std::string> showing = ShowingTitles();
    for (const Job& job : jobs)
      CheckEnded(job, showing);
    QCOMPARE(TopLevelWindows(), windowsBefore);
  }
};

// Removes a test's directory and all in it.
struct RemoveDirectory {
  fs::path Dir;
  ~RemoveDirectory() {
    std::error_code ignored;
    fs::remove_all(Dir, ignored);
  }
};

// The files in dir under a hidden temporary name, ".NAME.XXXX.tmp".
int HiddenTemporaries(const fs::path& dir) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '.' && name.ends_with(".tmp")) ++count;
  }
  return count;
}

class ExitWhileJobsRunTest : public QObject {
  Q_OBJECT

private slots:
  // Where the file system has no unnamed files, each job writes a new file under a hidden name
  // until it is complete; the exit removes those too.
  void EndsCleanlyAndLeavesNoOutput_data() {
    QTest::addColumn<bool>("hiddenNames");
    QTest::newRow("unnamed new files") << false;
    QTest::newRow("new files under hidden names") << true;
  }

  // Ended from outside (a logout, a service stop, Ctrl-C, Ctrl-\, a limit, a crash) while a job
  // writes under a hidden name into a directory without unnamed files: the hidden file goes, and
  // the program ends with the signal's usual status (143 for SIGTERM, 129 for SIGHUP in a shell).
  // Every signal whose default action ends the program does this.
  void EndingSignalRemovesTheHiddenFile_data() {
    QTest::addColumn<int>("signal");
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                             SIGPROF, SIGXCPU, SIGSYS, SIGSEGV, SIGBUS, SIGABRT, SIGTRAP})
      QTest::newRow(sigabbrev_np(signal)) << signal;
    QTest::newRow("RTMIN") << SIGRTMIN;
  }

  void EndingSignalRemovesTheHiddenFile() {
    QFETCH(int, signal);
    const std::string program = KESTRAVO_BINARY_DIR "/bin/exit_while_jobs";
    if (access(program.c_str(), X_OK) != 0) QSKIP("exit_while_jobs is not built");
    std::string pattern = QDir::tempPath().toStdString() + "/kestravo-signal-XXXXXX";
    QVERIFY(mkdtemp(pattern.data()) != nullptr);
    const fs::path dir = pattern;
    const RemoveDirectory remove{dir};
    const std::string output = (dir / "out.b64").string();

    int channel[2];
    QVERIFY(pipe(channel) == 0);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      kestravo::test::PreloadNoTmpfileShim();
      // The crash signals would leave a core file.
      const struct rlimit noCore { 0, 0 };
      setrlimit(RLIMIT_CORE, &noCore);
      dup2(channel[1], STDOUT_FILENO);
      close(channel[0]);
      close(channel[1]);
      // An endless input: the job runs until the signal comes.
      execl(program.c_str(), program.c_str(), "signal", "encode", "/dev/zero", output.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(channel[1]);
    struct Reap {
      pid_t Child;
      int Status = 0;
      bool Done = false;
      void Wait() {
        while (waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
        }
        Done = true;
      }
      ~Reap() {
        if (Done) return;
        kill(Child, SIGKILL);
        Wait();
      }
    } reap{child};

    std::string out;
    char buffer[256];
    while (out.find('\n') == std::string::npos) {
      const ssize_t n = read(channel[0], buffer, sizeof buffer);
      if (n > 0) {
        out.append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    close(channel[0]);
    QVERIFY2(out.rfind("jobs running: 1", 0) == 0, out.c_str());
    QCOMPARE(HiddenTemporaries(dir), 1);

    QCOMPARE(kill(child, signal), 0);
    reap.Wait();
    QVERIFY2(WIFSIGNALED(reap.Status), std::to_string(reap.Status).c_str());
    QCOMPARE(WTERMSIG(reap.Status), signal);
    QCOMPARE(HiddenTemporaries(dir), 0);
    QVERIFY(!fs::exists(output));
  }

  // The reader of a job's output FIFO goes away: that job's write fails with "Broken pipe" like
  // any failed write, and the program, with its other jobs, goes on.
  void AnOutputPipeWithoutItsReaderFailsOnlyThatJob() {
    const std::string program = KESTRAVO_BINARY_DIR "/bin/exit_while_jobs";
    if (access(program.c_str(), X_OK) != 0) QSKIP("exit_while_jobs is not built");
    std::string pattern = QDir::tempPath().toStdString() + "/kestravo-pipe-XXXXXX";
    QVERIFY(mkdtemp(pattern.data()) != nullptr);
    const fs::path dir = pattern;
    const RemoveDirectory remove{dir};
    const std::string fifo = (dir / "out.b64").string();
    QVERIFY(mkfifo(fifo.c_str(), 0600) == 0);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      signal(SIGPIPE, SIG_DFL);
      execl(program.c_str(), program.c_str(), "signal", "encode", "/dev/zero", fifo.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    const int reader = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    QVERIFY(reader >= 0);
    char buffer[65536];
    QVERIFY(read(reader, buffer, sizeof buffer) > 0);
    close(reader);
    int status = 0;
    pid_t ended = 0;
    for (int wait = 0; wait < 20 && ended == 0; ++wait) {
      QTest::qWait(50);
      ended = waitpid(child, &status, WNOHANG);
    }
    if (ended == 0) {
      kill(child, SIGTERM);
      ended = waitpid(child, &status, 0);
    }
    QCOMPARE(ended, child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM,
             ("ended with status " + std::to_string(status)).c_str());
  }

  // The program ends while three long jobs run: it exits at once with status 0, without a
  // sanitizer's complaint, and no output, whole or partial, is left; the targets that were
  // there are as they were.
  void EndsCleanlyAndLeavesNoOutput() {
    QFETCH(bool, hiddenNames);
    const std::string program = KESTRAVO_BINARY_DIR "/bin/exit_while_jobs";
    if (access(program.c_str(), X_OK) != 0) QSKIP("exit_while_jobs is not built");
    constexpr uint64_t kInputSize = uint64_t{4} << 30;
    // The inputs are sparse; the jobs write into unnamed new files, at most a few GiB before the
    // exit, in memory when in /dev/shm.
    const std::string base =
        FreeSpace("/dev/shm") > (uint64_t{6} << 30) ? "/dev/shm" : QDir::tempPath().toStdString();
    if (FreeSpace(base) < (uint64_t{6} << 30)) QSKIP("too little room for the jobs' output");
    std::string pattern = base + "/kestravo-exit-XXXXXX";
    QVERIFY(mkdtemp(pattern.data()) != nullptr);
    const fs::path dir = pattern;
    const RemoveDirectory remove{dir};

    QStringList arguments;
    std::set<std::string> expected;
    const char* ways[] = {"encode", "decode", "encode"};
    for (int i = 0; i < 3; ++i) {
      const fs::path input = dir / ("in" + std::to_string(i));
      std::ofstream(input).close();
      fs::resize_file(input, kInputSize);
      const fs::path output = dir / ("out" + std::to_string(i));
      // The first and the last job replace a file that is there.
      if (i != 1) std::ofstream(output) << "old " << i;
      arguments << ways[i] << QString::fromStdString(input) << QString::fromStdString(output);
      expected.insert(input.filename().string());
      if (i != 1) expected.insert(output.filename().string());
    }

    QProcess process;
    if (hiddenNames) {
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.insert("LD_PRELOAD", QString::fromStdString(kestravo::test::NoTmpfileShim()));
      // AddressSanitizer wants its own runtime first among preloaded libraries.
      const QString asan = environment.value("ASAN_OPTIONS");
      environment.insert("ASAN_OPTIONS",
                         (asan.isEmpty() ? "" : asan + ":") + "verify_asan_link_order=0");
      process.setProcessEnvironment(environment);
    }
    process.start(QString::fromStdString(program), arguments);
    QVERIFY(process.waitForFinished(kWait));
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    QVERIFY2(process.exitStatus() == QProcess::NormalExit, err.constData());
    QVERIFY2(process.exitCode() == 0, err.constData());
    QVERIFY2(!err.contains("Sanitizer"), err.constData());
    int running = -1;
    QVERIFY2(std::sscanf(out.constData(), "jobs running: %d", &running) == 1, out.constData());
    QVERIFY2(running >= 1, out.constData());

    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir))
      left.insert(entry.path().filename().string());
    QVERIFY(left == expected);
    QCOMPARE(ReadFile((dir / "out0").string()), std::string("old 0"));
    QCOMPARE(ReadFile((dir / "out2").string()), std::string("old 2"));
  }
};

KESTRAVO_QTEST(JobLoadTest)
KESTRAVO_QTEST(ExitWhileJobsRunTest)
#include "job_load_test.moc"
