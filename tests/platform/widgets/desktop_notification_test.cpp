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

  void ServiceShowsSummaryAndBody() {
    QVERIFY(Bus->StartNotificationService());
    QVERIFY(SendDesktopNotification("Kestravo: photo.b64 decoded", "/home/a/photo.jpg"));
    QVERIFY(SendDesktopNotification("Kestravo: ☃.jpg failed: Cannot read ☃.jpg: I/O error", ""));
    QCOMPARE(Bus->Notifications(2),
             QStringList({"Kestravo|Kestravo: photo.b64 decoded|/home/a/photo.jpg",
                          "Kestravo|Kestravo: ☃.jpg failed: Cannot read ☃.jpg: I/O error|"}));
  }

  void cleanupTestCase() { Bus.reset(); }

private:
  std::unique_ptr<PrivateSessionBus> Bus;
};

KESTRAVO_QTEST(DesktopNotificationTest)
#include "desktop_notification_test.moc"
