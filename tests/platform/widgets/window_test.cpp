// Windows and their handles: creation attributes, the handle registry, messages posted from other
// threads, windows that go while messages are on their way, window texts and close requests.
#include "platform/widgets/application.h"
#include "platform/widgets/frame_window.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/post_message.h"
#include "support/qtest_registry.h"
#include "tests/support/modal.h"

#include <QMessageBox>

#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

// The row in EventTable and the posts in the tests must use the same number, or Ping is not
// called.
constexpr std::uint32_t kPing = WM_USER + 7;

// A frame window that records what reaches its handler. WinPostMsg queues a kPing for the handle,
// the event table leads it to Ping, and the tests then read the count, the parameters and the
// thread from the public fields.
class PingWindow : public TEventTable<PingWindow, TFrameWindow> {
public:
  PingWindow() : TEventTable(nullptr, "Ping") {}

  static std::span<const TEventEntry> EventTable();
  // With AllowClose false the request is refused before the base class is asked.
  bool CanClose() override { return AllowClose && TFrameWindow::CanClose(); }

  std::atomic<int> Pings{0};
  std::uint32_t LastParam1 = 0;
  std::uint32_t LastParam2 = 0;
  // Compared with the test's own thread to show that a message posted elsewhere is handled where
  // the window lives.
  QThread* HandlerThread = nullptr;
  bool AllowClose = true;

private:
  std::uint32_t Ping(std::uint32_t param1, std::uint32_t param2) {
    ++Pings;
    LastParam1 = param1;
    LastParam2 = param2;
    HandlerThread = QThread::currentThread();
    return 0;
  }
};

std::span<const TEventEntry> PingWindow::EventTable() {
  // The rows are static because the returned span only points at them and is used after this
  // function has ended.
  static constexpr TEventEntry kRows[] = {
      MessageEntry<&PingWindow::Ping>(kPing),
  };
  return kRows;
}

} // namespace

class WindowTest : public QObject {
  Q_OBJECT

private slots:
  void SetWindowPosBeforeCreationOnlyRecords() {
    PingWindow window;
    // kSwpNoMove does not keep 10, 20 from being recorded: without a window there is no present
    // position to preserve.
    window.SetWindowPos(0, 10, 20, 300, 150, kSwpNoMove | kSwpNoZOrder);
    QCOMPARE(window.GetHandle(), HWND{0});
    const TWindowAttr& attr = window.GetAttributes();
    QVERIFY(attr.HasPosition);
    QCOMPARE(QRect(attr.X, attr.Y, attr.W, attr.H), QRect(10, 20, 300, 150));

    // The recorded place and size both hold at creation, whatever the flags said.
    window.Create();
    QCOMPARE(window.GetWidget()->pos(), QPoint(10, 20));
    QCOMPARE(window.GetWidget()->size(), QSize(300, 150));
  }

  void SetWindowPosMovesAnExistingWindowAsTheFlagsAllow() {
    PingWindow window;
    window.SetWindowPos(0, 0, 0, 300, 150, 0);
    window.Create();
    // The position recorded before creation was 0, 0. With kSwpNoMove the 50, 60 is ignored and
    // only the size changes; the next call does the reverse.
    window.SetWindowPos(0, 50, 60, 200, 100, kSwpNoMove);
    QCOMPARE(window.GetWidget()->pos(), QPoint(0, 0));
    QCOMPARE(window.GetWidget()->size(), QSize(200, 100));
    window.SetWindowPos(0, 50, 60, 200, 100, kSwpNoSize);
    QCOMPARE(window.GetWidget()->pos(), QPoint(50, 60));
  }

  void HandleFindsTheLiveWindowOnly() {
    PingWindow window;
    window.Create();
    HWND handle = window.GetHandle();
    QVERIFY(handle != 0);
    QCOMPARE(TWindow::FromHandle(handle), &window);

    window.Destroy();
    QCOMPARE(window.GetHandle(), HWND{0});
    QVERIFY(TWindow::FromHandle(handle) == nullptr);

    // A new window never gets an old handle, so old messages cannot reach it.
    window.Create();
    QVERIFY(window.GetHandle() != handle);
  }

  void MessageFromAnotherThreadRunsOnceOnTheWindowThread() {
    PingWindow window;
    window.Create();
    HWND handle = window.GetHandle();
    bool posted = false;
    std::thread poster([&] { posted = WinPostMsg(handle, kPing, 0x12345678, 9); });
    // Joining orders the poster's write to the plain bool before the read below.
    poster.join();
    QVERIFY(posted);
    // Delivery needs the event loop of this thread, which QTRY_COMPARE runs while it waits.
    QTRY_COMPARE(window.Pings.load(), 1);
    QCOMPARE(window.HandlerThread, QThread::currentThread());
    QCOMPARE(window.LastParam1, 0x12345678u);
    QCOMPARE(window.LastParam2, 9u);
    // A second delivery of the same message would arrive during this wait and raise the count.
    QTest::qWait(20);
    QCOMPARE(window.Pings.load(), 1);
  }

  void MessageToAWindowThatWentIsDropped() {
    PingWindow window;
    window.Create();
    HWND handle = window.GetHandle();
    QVERIFY(WinPostMsg(handle, kPing, 1, 0)); // queued, then the window goes before delivery
    window.Destroy();
    QVERIFY(!WinPostMsg(handle, kPing, 2, 0));
    QVERIFY(!WinPostMsg(0, kPing, 3, 0));
    // The loop must run here: without it the queued message would have had no chance to arrive,
    // and a count of zero would prove nothing.
    QCoreApplication::processEvents();
    QTest::qWait(10);
    QCOMPARE(window.Pings.load(), 0);
  }

  void MessagesRacingWithDestructionAreDeliveredOrDropped() {
    // A poster keeps posting while the window is destroyed and its object deleted; each message
    // is either handled while the window lives or dropped, never delivered to a dead object.
    auto window = std::make_unique<PingWindow>();
    window->Create();
    HWND handle = window->GetHandle();
    std::atomic<bool> stop{false};
    std::atomic<int> accepted{0};
    std::thread poster([&] {
      // The poster uses only the handle value and the two atomics, not the window object, so it
      // can go on after the object is deleted. The upper bound ends the loop even if stop is not
      // set.
      for (int i = 0; i < 200000 && !stop.load(); ++i)
        accepted += WinPostMsg(handle, kPing, 0, 0) ? 1 : 0;
    });
    // Waiting for more than ten handled messages makes sure the destruction falls in the middle of
    // the stream, not before it.
    QTRY_VERIFY(window->Pings.load() > 10);
    window->Destroy();
    // The count lives in the window object, so it has to be read before reset, and after Destroy,
    // when no more messages are handled.
    int handled = window->Pings.load();
    window.reset();
    QCoreApplication::processEvents();
    stop = true;
    poster.join();
    // Accepted may exceed handled, since messages still queued at Destroy were accepted but
    // dropped. The total is compared only after the join, when it no longer changes.
    QVERIFY(accepted.load() >= handled);
  }

  void WindowTextIsSet() {
    PingWindow window;
    window.Create();
    QVERIFY(WinSetWindowText(window.GetHandle(), "/home/a/in.b64"));
    QCOMPARE(window.GetWidget()->windowTitle(), QString("/home/a/in.b64"));
    QVERIFY(!WinSetWindowText(0, "/home/a/in.b64"));
  }

  // Messages name files, and a file's name may hold anything: each box shows its text as it is.
  void EveryMessageBoxShowsMarkupAsText() {
    TApplication application("Kestravo Decoder");
    PingWindow window;
    window.Create();
    window.Show();
    const char* text = "Cannot open /tmp/<font size=7>x</font>: Permission denied";
    const std::function<void()> boxes[] = {
        [&] { WinMessageBox(window.GetHandle(), text, "Kestravo Decoder", TMessageIcon::Error); },
        [&] { application.Error(TXWindow(text)); },
    };
    for (const auto& show : boxes) {
      Qt::TextFormat format = Qt::AutoText;
      QString shown;
      kestravo::test::WhenModalShows([&](QWidget* box) {
        format = static_cast<QMessageBox*>(box)->textFormat();
        shown = static_cast<QMessageBox*>(box)->text();
        QTest::keyClick(box, Qt::Key_Return);
      });
      show();
      QCOMPARE(format, Qt::PlainText);
      QCOMPARE(shown, QString(text));
    }
  }

  void CloseRequestAsksCanClose() {
    PingWindow window;
    window.Create();
    window.Show();
    window.AllowClose = false;
    window.GetWidget()->close();
    // The wait gives a destruction put off to the event loop time to happen, so the checks after
    // it show a real refusal.
    QTest::qWait(20);
    QVERIFY(window.GetHandle() != 0);
    QVERIFY(window.GetWidget()->isVisible());

    window.AllowClose = true;
    window.GetWidget()->close();
    // The handle may become 0 only after close has returned, so the check retries while events are
    // processed.
    QTRY_COMPARE(window.GetHandle(), HWND{0});
  }
};

KESTRAVO_QTEST(WindowTest)
#include "window_test.moc"
