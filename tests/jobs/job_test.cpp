// Whole jobs on the main frame, with real codec objects on real files: each runs to its end and
// is released once, by the window thread; a failed job says why; jobs side by side keep apart
// and are listed while held; a stopped job goes without a word; a closed dialog does not stop
// its job; a thread that cannot start reaches the application's error box; a run that ends
// leaves its jobs running.
#include "codec/b64file.h"
#include "jobs/job_list.h"
#include "jobs/job_support.h"
#include "jobs/percent_dialog.h"
#include "platform/posix/thread.h"
#include "shell/b64app.h"
#include "shell/b64frame.h"
#include "support/qtest_registry.h"
#include "support/reference_codec.h"
#include "support/windows.h"
#include "tests/support/modal.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using kestravo::test::HeldOutput;
using kestravo::test::JobFiles;
using kestravo::test::WindowShows;
using kestravo::test::RandomBytes;
using kestravo::test::ReadFile;
using kestravo::test::ReferenceEncode;
using kestravo::test::TraceLog;
using kestravo::test::WhenModalShows;

namespace {

constexpr int kWait = 10000;

// The program's main window, shown.
struct Frame {
  Frame() {
    Window.Create();
    Window.Show();
  }
  B64Frame Window{nullptr, "Kestravo Decoder"};
};

std::uint32_t StartJob(bool encode, B64Frame& frame, const std::string& input,
                       const std::string& output) {
  return encode ? frame.Jobs().StartEncode(input.c_str(), output.c_str())
                : frame.Jobs().StartDecode(input.c_str(), output.c_str());
}

// The input of a job in the given direction, and what the job must write for it.
struct KnownConversion {
  KnownConversion(bool encode, std::size_t size, unsigned seed) {
    const std::string bytes = RandomBytes(size, seed);
    Input = encode ? bytes : ReferenceEncode(bytes);
    Output = encode ? ReferenceEncode(bytes) : bytes;
  }
  std::string Input;
  std::string Output;
};

// Makes the n-th thread creation from now on fail, as a system out of threads would.
class FailThreadCreation {
public:
  explicit FailThreadCreation(int failing) {
    Calls = 0;
    Failing = failing;
    Original = TThread::SetCreateFunction(&Create);
  }
  ~FailThreadCreation() { TThread::SetCreateFunction(Original); }

private:
  static int Create(TThread::THandle* handle, std::size_t stackSize, void* (*body)(void*),
                    void* argument) {
    if (++Calls == Failing) return EAGAIN;
    return Original(handle, stackSize, body, argument);
  }

  static inline std::atomic<int> Calls{0};
  static inline int Failing = 0;
  static inline TThread::CreateFunction Original = nullptr;
};

constexpr std::uint32_t kCmStartJob = 4242;

// The main window with one more command, which starts a job as the Decode and Encode commands
// do, so that what leaves it takes the way of any command's error.
class CommandFrame : public TEventTable<CommandFrame, B64Frame> {
public:
  CommandFrame() : TEventTable(nullptr, "Kestravo Decoder") {}

  static std::span<const TEventEntry> EventTable();

  bool Encode = false;
  std::string Input;
  std::string Output;

private:
  void CmStartJob() { StartJob(Encode, *this, Input, Output); }
};

std::span<const TEventEntry> CommandFrame::EventTable() {
  static constexpr TEventEntry kRows[] = {
      CommandEntry<&CommandFrame::CmStartJob>(kCmStartJob),
  };
  return kRows;
}

// Closes the next message box with Escape once it shows, noting its caption and text.
void CloseMessageBox(QString& caption, QString& text) {
  WhenModalShows(
      [&caption, &text](QWidget* box) {
        caption = box->windowTitle();
        if (auto* message = qobject_cast<QMessageBox*>(box)) text = message->text();
        QTest::keyClick(box, Qt::Key_Escape);
      },
      kWait);
}

} // namespace

class JobTest : public QObject {
  Q_OBJECT

private slots:
  // A window that goes while an ended job holds its dialog releases the job and its dialog; it
  // leaves no job running. First, before any test leaves jobs running.
  void WindowThatGoesReleasesAJobThatHoldsItsDialog() {
    if (JobsLeftRunning()) QSKIP("an earlier test left jobs running");
    JobFiles files;
    const KnownConversion conversion(false, 100, 9);
    const std::string input = files.Write("in", conversion.Input);
    const std::string outputPath = files.Path("out");
    TraceLog trace;
    QVERIFY(trace.IsOpen());
    bool held = false;
    {
      Frame frame;
      StartJob(false, frame.Window, input, outputPath);
      QVERIFY(QTest::qWaitFor(
          [&] {
            trace.Gather();
            return trace.Count("In B64Frame::PercentDestroy()") == 1;
          },
          kWait));
      held = frame.Window.Jobs().Count() == 1;
    }
    if (!held) QSKIP("the job was released before the window went; the machine is slow");
    QVERIFY(!WindowShows(input));
    QVERIFY(!JobsLeftRunning());
    QCOMPARE(ReadFile(outputPath), conversion.Output);
  }

  void JobRunsToItsEndAndIsReleasedOnce_data() {
    QTest::addColumn<bool>("encode");
    QTest::newRow("decode") << false;
    QTest::newRow("encode") << true;
  }

  void JobRunsToItsEndAndIsReleasedOnce() {
    QFETCH(bool, encode);
    Frame frame;
    JobFiles files;
    const KnownConversion conversion(encode, 200000, 1);
    const std::string input = files.Write("in", conversion.Input);
    const std::string output = files.Path("out");
    TraceLog trace;
    QVERIFY(trace.IsOpen());

    StartJob(encode, frame.Window, input, output);
    QCOMPARE(frame.Window.Jobs().Count(), std::size_t{1});
    QVERIFY(frame.Window.CodecFile() && frame.Window.PercentDlg());
    QVERIFY(WindowShows(input));

    // However far the job has come, nothing is released before the window thread's loop turns.
    QVERIFY(trace.WaitFor("Posting the Message"));
    QCOMPARE(frame.Window.Jobs().Count(), std::size_t{1});
    QVERIFY(QTest::qWaitFor(
        [&] {
          trace.Gather();
          return frame.Window.Jobs().Count() == 0;
        },
        kWait));
    QTest::qWait(100); // room for a second message, were one posted
    trace.Gather();

    QCOMPARE(ReadFile(output), conversion.Output);
    QVERIFY(frame.Window.CodecFile() == nullptr && frame.Window.PercentDlg() == nullptr);
    QVERIFY(!WindowShows(input));

    const std::string handle = QString::number(frame.Window.GetHandle(), 16).toStdString();
    const std::vector<std::string> expected = {
        "Setting up the Percent Dialog Window",
        "The caption is " + input,
        "Opening " + output,
        "Closing " + output + " : rc = ",
        "Posting the Message to Destroy the Dialog to " + handle,
        "In B64Frame::PercentDestroy()",
    };
    for (const std::string& line : expected)
      QVERIFY2(trace.Count(line) == 1, line.c_str());
    QCOMPARE(trace.Lines.size(), expected.size());
    const int setup = trace.Find(expected[0]);
    const int caption = trace.Find(expected[1]);
    const int opening = trace.Find(expected[2]);
    const int closing = trace.Find(expected[3]);
    const int posting = trace.Find(expected[4]);
    const int released = trace.Find(expected[5]);
    QVERIFY(setup < caption);
    QVERIFY(opening < closing && closing < posting && posting < released);
    // An encode worker starts only once the dialog exists.
    if (encode) QVERIFY(caption < opening);
  }

  void FailedJobIsReleasedAndSaysWhy_data() {
    QTest::addColumn<bool>("encode");
    QTest::addColumn<bool>("inputExists");
    QTest::addColumn<QString>("output");  // in the test's directory unless absolute
    QTest::addColumn<QString>("message"); // {dir}: the test's directory
    QTest::newRow("missing input") << false << false << "out"
                                   << "Cannot open {dir}/in: No such file or directory";
    QTest::newRow("disk full") << true << true << "/dev/full"
                               << "Cannot write /dev/full: No space left on device";
    QTest::newRow("missing directory")
        << false << true << "no/such/out"
        << "Cannot create {dir}/no/such/out: No such file or directory";
  }

  void FailedJobIsReleasedAndSaysWhy() {
    QFETCH(bool, encode);
    QFETCH(bool, inputExists);
    QFETCH(QString, output);
    QFETCH(QString, message);
    Frame frame;
    JobFiles files;
    const KnownConversion conversion(encode, 100000, 2);
    const std::string input = inputExists ? files.Write("in", conversion.Input) : files.Path("in");
    const std::string outputPath =
        output.startsWith('/') ? output.toStdString() : files.Path(output.toStdString());
    const QString directory = QString::fromStdString(files.Path(""));
    message.replace("{dir}/", directory.endsWith('/') ? directory : directory + '/');

    QString caption;
    QString text;
    CloseMessageBox(caption, text);
    StartJob(encode, frame.Window, input, outputPath);
    QVERIFY(QTest::qWaitFor([&] { return frame.Window.Jobs().Count() == 0 && !text.isEmpty(); },
                            kWait));
    QCOMPARE(caption, QString("Kestravo Decoder"));
    QCOMPARE(text, message);
    QVERIFY(frame.Window.CodecFile() == nullptr && frame.Window.PercentDlg() == nullptr);
    QVERIFY(!WindowShows(input));
    if (!output.startsWith('/')) QVERIFY(!std::filesystem::exists(outputPath));
  }

  void OverlappingJobsReleaseEachTheirOwn() {
    Frame frame;
    JobFiles files;
    const KnownConversion first(false, 60000, 3);
    const KnownConversion second(false, 70000, 4);
    const std::string firstInput = files.Write("first", first.Input);
    const std::string secondInput = files.Write("second", second.Input);
    HeldOutput firstOutput(files.Path("first.out"));
    HeldOutput secondOutput(files.Path("second.out"));
    QCOMPARE(firstOutput.MakeError() + secondOutput.MakeError(), 0);

    const std::uint32_t firstJob =
        frame.Window.Jobs().StartDecode(firstInput.c_str(), firstOutput.Path().c_str());
    const std::uint32_t secondJob =
        frame.Window.Jobs().StartDecode(secondInput.c_str(), secondOutput.Path().c_str());
    QVERIFY(firstJob != secondJob);
    QCOMPARE(frame.Window.Jobs().Count(), std::size_t{2});
    B64File* secondCodec = frame.Window.CodecFile();
    PERCENT* secondDialog = frame.Window.PercentDlg();
    QCOMPARE(secondCodec, frame.Window.Jobs().Find(secondJob).CodecFile);
    // The list shows both, oldest first, with their files.
    std::vector<JobList::Running> running = frame.Window.Jobs().RunningJobs();
    QCOMPARE(running.size(), std::size_t{2});
    QCOMPARE(running[0].Number, firstJob);
    QCOMPARE(running[0].InputPath, firstInput);
    QCOMPARE(running[0].OutputPath, firstOutput.Path());
    QCOMPARE(running[1].Number, secondJob);
    QCOMPARE(running[1].InputPath, secondInput);
    QCOMPARE(running[1].OutputPath, secondOutput.Path());
    for (const JobList::Running& job : running)
      QVERIFY(job.Percent >= 0 && job.Percent <= 100);
    QVERIFY(!frame.Window.Jobs().Stop(secondJob + 1000));

    // The older job ends first: only its objects go, and the frame still names the latest job.
    QCOMPARE(firstOutput.Received(), first.Output);
    QVERIFY(QTest::qWaitFor([&] { return frame.Window.Jobs().Count() == 1; }, kWait));
    QVERIFY(frame.Window.Jobs().Find(firstJob).CodecFile == nullptr);
    QVERIFY(frame.Window.Jobs().Find(secondJob).CodecFile != nullptr);
    QCOMPARE(frame.Window.CodecFile(), secondCodec);
    QCOMPARE(frame.Window.PercentDlg(), secondDialog);
    QCOMPARE(secondCodec->DecodeDone().load(), 0);
    QVERIFY(!WindowShows(firstInput));
    QVERIFY(WindowShows(secondInput));
    running = frame.Window.Jobs().RunningJobs();
    QCOMPARE(running.size(), std::size_t{1});
    QCOMPARE(running[0].Number, secondJob);

    QCOMPARE(secondOutput.Received(), second.Output);
    QVERIFY(QTest::qWaitFor([&] { return frame.Window.Jobs().Count() == 0; }, kWait));
    QVERIFY(frame.Window.CodecFile() == nullptr && frame.Window.PercentDlg() == nullptr);
    QVERIFY(frame.Window.Jobs().RunningJobs().empty());
    QVERIFY(!WindowShows(secondInput));
  }

  void StoppedJobIsReleasedWithoutAMessage_data() {
    QTest::addColumn<bool>("encode");
    QTest::newRow("decode") << false;
    QTest::newRow("encode") << true;
  }

  // A named pipe whose writer sends nothing holds its job for as long as the writer stays; Stop
  // ends the job with no output and no failure box.
  void StoppedJobIsReleasedWithoutAMessage() {
    QFETCH(bool, encode);
    Frame frame;
    JobFiles files;
    const std::string input = files.Path("in");
    const std::string output = files.Path("out");
    QCOMPARE(mkfifo(input.c_str(), 0600), 0);
    const int writer = open(input.c_str(), O_RDWR | O_CLOEXEC);
    QVERIFY(writer >= 0);
    kestravo::test::ModalCloser boxes;

    JobList& jobs = frame.Window.Jobs();
    const std::uint32_t job = StartJob(encode, frame.Window, input, output);
    QVERIFY(WindowShows(input));
    QTest::qWait(50); // the worker waits for input by now
    QVERIFY(jobs.Stop(job));
    const bool released = QTest::qWaitFor([&] { return jobs.Count() == 0; }, kWait);
    close(writer);
    QVERIFY(released);
    QTest::qWait(100); // room for a box, were one shown
    QCOMPARE(boxes.Count, 0);
    QVERIFY(!WindowShows(input));
    QVERIFY(!std::filesystem::exists(output));
  }

  void EscapeClosesTheDialogButNotTheJob() {
    Frame frame;
    JobFiles files;
    const KnownConversion conversion(true, 50000, 5);
    const std::string input = files.Write("in", conversion.Input);
    HeldOutput output(files.Path("out"));
    frame.Window.Jobs().StartEncode(input.c_str(), output.Path().c_str());
    PERCENT* dialog = frame.Window.PercentDlg();
    B64File* codec = frame.Window.CodecFile();
    QVERIFY(QTest::qWaitForWindowExposed(dialog->GetWidget()));

    QTest::keyClick(dialog->GetWidget(), Qt::Key_Escape);
    QVERIFY(QTest::qWaitFor([&] { return dialog->GetHandle() == 0; }, kWait));
    QVERIFY(!WindowShows(input));
    QCOMPARE(frame.Window.Jobs().Count(), std::size_t{1});
    QCOMPARE(frame.Window.PercentDlg(), dialog);
    QCOMPARE(codec->EncodeDone().load(), 0);

    QCOMPARE(output.Received(), conversion.Output);
    QVERIFY(QTest::qWaitFor([&] { return frame.Window.Jobs().Count() == 0; }, kWait));
    QVERIFY(frame.Window.PercentDlg() == nullptr);
  }

  void ThreadThatCannotStartIsReportedByTheApplication_data() {
    QTest::addColumn<bool>("encode");
    QTest::addColumn<int>("failing"); // the worker is created first, the monitor second
    QTest::newRow("decode worker") << false << 1;
    QTest::newRow("decode monitor") << false << 2;
    QTest::newRow("encode worker") << true << 1;
    QTest::newRow("encode monitor") << true << 2;
  }

  void ThreadThatCannotStartIsReportedByTheApplication() {
    QFETCH(bool, encode);
    QFETCH(int, failing);
    B64APP application("Kestravo Decoder");
    CommandFrame frame;
    frame.Create();
    frame.Show();
    JobFiles files;
    const KnownConversion conversion(encode, 30000, 6);
    frame.Encode = encode;
    // A worker left without its monitor must be stopped: an input without end shows whether
    // it was.
    frame.Input = failing == 1 ? files.Write("in", conversion.Input) : std::string("/dev/zero");
    frame.Output = files.Path("out");

    QString caption;
    QString text;
    CloseMessageBox(caption, text);
    {
      FailThreadCreation failure(failing);
      QVERIFY(frame.Dispatch(WM_COMMAND, kCmStartJob, 0));
    }
    QCOMPARE(caption, QString("Kestravo Decoder"));
    QCOMPARE(text, QString("Error[thread]: creation failure"));
    QVERIFY(!WindowShows(frame.Input));

    if (failing == 1) {
      // Nothing ran, so nothing of the job is left.
      QCOMPARE(frame.Jobs().Count(), std::size_t{0});
      QVERIFY(frame.CodecFile() == nullptr && frame.PercentDlg() == nullptr);
      QVERIFY(!std::filesystem::exists(frame.Output));
    } else {
      // The worker had started: with no monitor to report it, it is stopped, its row goes at
      // once, and its objects and slot once it has ended. Nothing is written.
      QVERIFY(frame.Jobs().RunningJobs().empty());
      QVERIFY(QTest::qWaitFor([&] { return frame.Jobs().Count() == 0; }, kWait));
      QVERIFY(frame.CodecFile() == nullptr && frame.PercentDlg() == nullptr);
      QVERIFY(!std::filesystem::exists(frame.Output));
    }
  }

  // A job that ends at once still shows its dialog for the shortest time, and is held with it:
  // while the list holds the job its dialog shows, and once it is released the dialog is gone.
  // A job that has shown its dialog longer goes at once, with its message.
  void DialogShowsForTheShortestTimeAndNoLonger_data() {
    QTest::addColumn<bool>("heldLonger");
    QTest::newRow("a job that ends at once") << false;
    QTest::newRow("a job that runs longer") << true;
  }

  void DialogShowsForTheShortestTimeAndNoLonger() {
    QFETCH(bool, heldLonger);
    Frame frame;
    JobFiles files;
    const KnownConversion conversion(true, 4096, 8);
    const std::string input = files.Write("in", conversion.Input);
    HeldOutput output(files.Path("out"));
    TraceLog trace;
    QVERIFY(trace.IsOpen());

    const auto start = std::chrono::steady_clock::now();
    StartJob(true, frame.Window, input, output.Path());
    // The shortest time a dialog shows, as a user sees it.
    constexpr std::chrono::milliseconds kShortest{150};
    if (heldLonger) QTest::qWait(2 * int(kShortest.count()));
    output.Release();
    bool heldWithItsDialog = true;
    bool heldAfterItsMessage = false;
    QVERIFY(QTest::qWaitFor(
        [&] {
          trace.Gather();
          const bool held = frame.Window.Jobs().Count() == 1;
          if (held && !WindowShows(input)) heldWithItsDialog = false;
          if (held && trace.Count("In B64Frame::PercentDestroy()") > 0) heldAfterItsMessage = true;
          return !held;
        },
        kWait));
    const auto shown = std::chrono::steady_clock::now() - start;
    QVERIFY(heldWithItsDialog);
    QVERIFY(!WindowShows(input));
    QVERIFY(shown >= kShortest);
    // The handler traces and then releases the job in the same turn of the loop, unless the
    // dialog has yet to show for the rest of its time.
    if (heldLonger) QVERIFY(!heldAfterItsMessage);
    QCOMPARE(output.Received(), conversion.Output);
    QCOMPARE(trace.Count("In B64Frame::PercentDestroy()"), 1);
  }

  void EndingTheRunLeavesRunningJobsAlone() {
    JobFiles files;
    const KnownConversion conversion(true, 50000, 7);
    const std::string input = files.Write("in", conversion.Input);
    HeldOutput output(files.Path("out"));
    TraceLog trace;
    QVERIFY(trace.IsOpen());
    const B64File* codec = nullptr;
    int status = -1;
    int doneAtTheEnd = -1;
    {
      B64APP application("Kestravo Decoder");
      QTimer::singleShot(0, [&] {
        auto& frame = *static_cast<B64Frame*>(application.GetMainWindow());
        frame.Jobs().StartEncode(input.c_str(), output.Path().c_str());
        codec = frame.CodecFile();
        frame.CloseWindow(0);
      });
      status = application.Run();
      doneAtTheEnd = codec ? codec->EncodeDone().load() : -1;
    }
    QCOMPARE(status, 0);
    QCOMPARE(doneAtTheEnd, 0); // the run did not wait for the job
    QVERIFY(JobsLeftRunning());
    QVERIFY(!WindowShows(input));

    // The job goes on to its end; its message finds no frame.
    QCOMPARE(output.Received(), conversion.Output);
    QVERIFY(QTest::qWaitFor(
        [&] {
          trace.Gather();
          return trace.Find("Posting the Message") >= 0;
        },
        kWait));
    QTest::qWait(100);
    trace.Gather();
    QCOMPARE(trace.Count("In B64Frame::PercentDestroy()"), 0);
  }

  void ManyJobsAreAllReleased() {
    Frame frame;
    JobFiles files;
    std::vector<KnownConversion> conversions;
    for (unsigned i = 0; i < 12; ++i) {
      const bool encode = i % 2 == 1;
      conversions.emplace_back(encode, 1000 * i, 100 + i);
      const std::string name = std::to_string(i);
      StartJob(encode, frame.Window, files.Write(name, conversions.back().Input),
               files.Path(name + ".out"));
    }
    QVERIFY(QTest::qWaitFor([&] { return frame.Window.Jobs().Count() == 0; }, kWait));
    for (unsigned i = 0; i < conversions.size(); ++i)
      QCOMPARE(ReadFile(files.Path(std::to_string(i) + ".out")), conversions[i].Output);
  }
};

KESTRAVO_QTEST(JobTest)
#include "job_test.moc"
