// The application's run: InitMainWindow once, the main window created from its recorded
// attributes and shown, messages delivered until the main window is destroyed, the run's status
// returned.
#include "platform/widgets/application.h"
#include "platform/widgets/frame_window.h"
#include "platform/widgets/post_message.h"
#include "support/qtest_registry.h"
#include "tests/support/modal.h"

#include <QMessageBox>

#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// WhenRunning must be set before Run, as calling an empty std::function throws, and it must lead
// to the main window's end, since Run goes on delivering messages until then.
class ScriptedApplication : public TApplication {
public:
  // A status other than 0, such as 3 in the first test, tells a status handed through from a plain
  // zero.
  explicit ScriptedApplication(int status) : TApplication("Scripted") { Status = status; }

  int InitCalls = 0;
  bool VisibleWhenRunning = false;
  QRect GeometryWhenRunning;
  std::function<void(TFrameWindow&)> WhenRunning;

protected:
  void InitMainWindow() override {
    ++InitCalls;
    // The object outlives its window: the first test still calls GetMainWindow() after Run and
    // finds a handle of 0.
    auto* frame = new TFrameWindow(nullptr, "Scripted frame");
    SetMainWindow(frame);
    // kSwpNoMove leaves the two zeros for the place without effect, so only the size of 320 by 160
    // counts.
    frame->SetWindowPos(0, 0, 0, 320, 160, kSwpNoMove | kSwpNoZOrder);
    // Runs once the message loop delivers: by then the window has been created and shown.
    QTimer::singleShot(0, [this, frame] {
      // Without a widget this stays false and the rectangle stays null, so the checks after Run
      // fail.
      VisibleWhenRunning = frame->GetWidget() && frame->GetWidget()->isVisible();
      // The window's top-left corner (its frame's, when it has one) and its size.
      if (QWidget* widget = frame->GetWidget())
        GeometryWhenRunning = QRect(widget->frameGeometry().topLeft(), widget->size());
      // Last, because the callback may destroy the widget that the lines above read.
      WhenRunning(*frame);
    });
  }
};

} // namespace

class ApplicationTest : public QObject {
  Q_OBJECT

private slots:
  void RunEndsWithItsStatusWhenTheMainWindowIsDestroyed() {
    ScriptedApplication application(3);
    application.WhenRunning = [](TFrameWindow& frame) { frame.CloseWindow(0); };
    QCOMPARE(application.Run(), 3);
    QCOMPARE(application.InitCalls, 1);
    QVERIFY(application.VisibleWhenRunning);
    QCOMPARE(application.GeometryWhenRunning, QRect(0, 0, 320, 160));
    QCOMPARE(application.GetMainWindow()->GetHandle(), HWND{0});
  }

  void CloseRequestEndsTheRun() {
    ScriptedApplication application(0);
    application.WhenRunning = [](TFrameWindow& frame) { frame.GetWidget()->close(); };
    QCOMPARE(application.Run(), 0);
  }

  void PostedCloseFromAnotherWindowEndsTheRun() {
    ScriptedApplication application(0);
    application.WhenRunning = [](TFrameWindow& frame) {
      WinPostMsg(frame.GetHandle(), WM_CLOSE, 0, 0);
    };
    QCOMPARE(application.Run(), 0);
  }

  void ErrorIsShownCaptionedWithTheName() {
    TApplication application("Kestravo Decoder");
    QString caption;
    QString text;
    kestravo::test::WhenModalShows([&](QWidget* box) {
      caption = box->windowTitle();
      text = static_cast<QMessageBox*>(box)->text();
      QTest::keyClick(box, Qt::Key_Escape);
    });
    application.Error(TXWindow("Error[thread]: creation failure"));
    QCOMPARE(caption, QString("Kestravo Decoder"));
    QCOMPARE(text, QString("Error[thread]: creation failure"));
  }

  void NameIsKept() {
    TApplication application("Kestravo Decoder");
    QCOMPARE(application.GetName(), std::string("Kestravo Decoder"));
    QCOMPARE(TApplication::Current(), &application);
  }
};

KESTRAVO_QTEST(ApplicationTest)
#include "application_test.moc"
