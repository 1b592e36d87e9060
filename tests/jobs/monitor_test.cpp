// The monitor's loop, driven by a codec stand-in whose percentages and end the test scripts:
// when the flag is tested and the percentage read, what the gauge shows of any value, the
// final 100, the trace line and the one job-finished message.
#include "jobs/job_support.h"
#include "jobs/monitor_threads.h"
#include "jobs/percent_dialog.h"
#include "platform/posix/thread.h"
#include "platform/widgets/frame_window.h"
#include "resources/ids.h"
#include "support/qtest_registry.h"

#include <QTest>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using kestravo::test::TraceLog;

namespace {

// Answers Percent from a script and sets its done flag after a given number of answers. Each
// call notes what the gauge showed at that moment, which is what the monitor had set so far.
class ScriptedCodec {
public:
  ScriptedCodec(QList<int> answers, int doneAfter, const TGauge& gauge)
      : Answers(std::move(answers)), DoneAfter(doneAfter), Gauge(gauge) {
    if (DoneAfter == 0) Done.store(1);
  }

  int Percent() const {
    std::lock_guard lock(Lock);
    Shown.push_back(QString::fromStdString(Gauge.GetLabel()));
    const int answer = Answers[std::min(Shown.size(), Answers.size()) - 1];
    if (int(Shown.size()) == DoneAfter) RaiseFlag(Done);
    return answer;
  }

  QStringList ShownAtReads() const {
    std::lock_guard lock(Lock);
    return Shown;
  }

  mutable std::atomic<std::int32_t> Done{0};

private:
  const QList<int> Answers;
  const int DoneAfter;
  const TGauge& Gauge;
  mutable std::mutex Lock;
  mutable QStringList Shown;
};

// A frame that counts the job-finished messages it receives.
class MessageSink : public TEventTable<MessageSink, TFrameWindow> {
public:
  MessageSink() : TEventTable(nullptr, "Sink") {}

  static std::span<const TEventEntry> EventTable();

  int Messages = 0;
  std::uint32_t Param1 = 0;
  std::uint32_t Param2 = 0;

private:
  std::uint32_t Finished(std::uint32_t param1, std::uint32_t param2) {
    ++Messages;
    Param1 = param1;
    Param2 = param2;
    return 0;
  }
};

std::span<const TEventEntry> MessageSink::EventTable() {
  static constexpr TEventEntry kRows[] = {
      MessageEntry<&MessageSink::Finished>(WM_USER),
  };
  return kRows;
}

} // namespace

class MonitorTest : public QObject {
  Q_OBJECT

private slots:
  void GaugeFollowsTheCodecUntilItIsDone_data() {
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("doneAfter");
    QTest::addColumn<QStringList>("shownAtReads");
    // Already done: not one percentage is read, so no sleep comes before the 100.
    QTest::newRow("done at the start") << QList<int>{50} << 0 << QStringList();
    // Done at the first read: the one value read is the only one shown before 100.
    QTest::newRow("done within one interval") << QList<int>{42} << 1 << QStringList{"0%"};
    // Each value shows as soon as it is read, kept inside 0 to 100: the next read finds it.
    QTest::newRow("out of range") << QList<int>{150, -5, 42} << 3
                                  << QStringList{"0%", "100%", "0%"};
  }

  void GaugeFollowsTheCodecUntilItIsDone() {
    QFETCH(QList<int>, answers);
    QFETCH(int, doneAfter);
    QFETCH(QStringList, shownAtReads);

    MessageSink frame;
    frame.Create();
    PERCENT dialog(nullptr, kPercentDialog, "/home/a/in.b64");
    dialog.Create();
    TraceLog trace;
    QVERIFY(trace.IsOpen());
    ScriptedCodec codec(answers, doneAfter, *dialog.Gauge);

    std::thread monitor(
        [&] { MonitorJob(codec, codec.Done, *dialog.Gauge, frame.GetHandle(), 77); });
    const bool posted = QTest::qWaitFor(
        [&] {
          trace.Gather();
          return frame.Messages > 0;
        },
        10000);
    monitor.join();
    QVERIFY(posted);

    QCOMPARE(codec.ShownAtReads(), shownAtReads);
    QCOMPARE(dialog.Gauge->GetValue(), 100);
    QCOMPARE(frame.Messages, 1);
    QCOMPARE(frame.Param1, 77u);
    QCOMPARE(frame.Param2, 0u);
    trace.Gather();
    QCOMPARE(trace.Lines,
             std::vector<std::string>{"Posting the Message to Destroy the Dialog to " +
                                      QString::number(frame.GetHandle(), 16).toStdString()});
  }

  // A value read shows at once, not an interval later; and the monitor waits for the flag, not
  // for the interval: with an interval far longer than the test may take, the first value
  // shows and the message still comes once the flag is raised.
  void MessageGoesAsSoonAsTheFlagIsRaised() {
    MessageSink frame;
    frame.Create();
    PERCENT dialog(nullptr, 15000, "/home/a/in.b64");
    dialog.Create();
    ScriptedCodec codec({42}, -1, *dialog.Gauge);

    std::thread monitor(
        [&] { MonitorJob(codec, codec.Done, *dialog.Gauge, frame.GetHandle(), 78, 60000); });
    const bool read = QTest::qWaitFor([&] { return codec.ShownAtReads().size() == 1; }, 10000);
    const bool shown = QTest::qWaitFor([&] { return dialog.Gauge->GetValue() == 42; }, 10000);
    RaiseFlag(codec.Done);
    const bool posted = QTest::qWaitFor([&] { return frame.Messages > 0; }, 20000);
    monitor.join();
    QVERIFY(read);
    QVERIFY(shown);
    QVERIFY(posted);
    QCOMPARE(codec.ShownAtReads(), QStringList{"0%"});
    QCOMPARE(dialog.Gauge->GetValue(), 100);
    QCOMPARE(frame.Messages, 1);
    QCOMPARE(frame.Param1, 78u);
  }
};

KESTRAVO_QTEST(MonitorTest)
#include "monitor_test.moc"
