// Desktop notifications reach the freedesktop notification service on the session bus, and
// without a service nothing happens: no wait, no message, no error.
#include "platform/widgets/desktop_notification.h"
#include "support/private_session_bus.h"
#include "support/qtest_registry.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

using namespace kestravo::test;

namespace {

int gQtMessages = 0;

void CountMessages(QtMsgType, const QMessageLogContext&, const QString&) {
  ++gQtMessages;
}

} // namespace

class DesktopNotificationTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    Bus = std::make_unique<PrivateSessionBus>();
    QVERIFY2(Bus->IsRunning(), "dbus-daemon did not start (see scripts/packages.txt)");
  }

  void NothingHappensWithoutAService() {
    gQtMessages = 0;
    const QtMessageHandler previous = qInstallMessageHandler(CountMessages);
    QElapsedTimer clock;
    clock.start();
    const bool sent = SendDesktopNotification("Kestravo: photo.b64 decoded", "");
    const qint64 took = clock.elapsed();
    // The bus's answer that no one owns the name comes back meanwhile.
    QTest::qWait(200);
    qInstallMessageHandler(previous);
    QVERIFY(sent);
    QCOMPARE(gQtMessages, 0);
    QVERIFY2(took < 1000, "sending waited for an answer");
  }

  // A service may read the body as markup, so the characters that markup gives a meaning show
  // as themselves there; the summary is plain text and goes as it is.
  void ServiceShowsSummaryAndBody() {
    const struct {
      const char* summary;
      const char* body;
      QString shown;
    } cases[] = {
        {"Kestravo: photo.b64 decoded", "/home/a/photo.jpg",
         "Kestravo|Kestravo: photo.b64 decoded|/home/a/photo.jpg"},
        {"Kestravo: ☃.jpg failed: Cannot read ☃.jpg: I/O error", "",
         "Kestravo|Kestravo: ☃.jpg failed: Cannot read ☃.jpg: I/O error|"},
        {"Kestravo: <i>out&.b64 decoded", "/home/a/<i>out&.b64 &amp; >",
         "Kestravo|Kestravo: <i>out&.b64 decoded|/home/a/&lt;i&gt;out&amp;.b64 &amp;amp; &gt;"},
    };
    QVERIFY(Bus->StartNotificationService());
    QStringList shown;
    for (const auto& c : cases) {
      QVERIFY(SendDesktopNotification(c.summary, c.body));
      shown << c.shown;
    }
    QCOMPARE(Bus->Notifications(shown.size()), shown);
  }

  void cleanupTestCase() { Bus.reset(); }

private:
  std::unique_ptr<PrivateSessionBus> Bus;
};

KESTRAVO_QTEST(DesktopNotificationTest)
#include "desktop_notification_test.moc"
