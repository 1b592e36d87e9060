// A session bus of the test's own (dbus-daemon --session) with, on request, a stand-in for the
// desktop's notification service (fake_notifications.py) that reports every notification it is
// sent. Starting the bus points DBUS_SESSION_BUS_ADDRESS of this process at it, so it must
// start before anything in the process talks to a session bus.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

namespace kestravo::test {

class PrivateSessionBus {
public:
  PrivateSessionBus() {
    Daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (!Daemon.waitForStarted() || !WaitForLine(Daemon, Address)) return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", Address.toUtf8());
  }

  ~PrivateSessionBus() {
    Stop(Service);
    Stop(Daemon);
  }

  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  bool IsRunning() const { return !Address.isEmpty(); }

  // Starts the notification service; true once it owns its name on the bus.
  bool StartNotificationService() {
    Service.start("/usr/bin/python3", {KESTRAVO_SOURCE_DIR "/tests/support/fake_notifications.py"});
    QString ready;
    return Service.waitForStarted() && WaitForLine(Service, ready) && ready == "ready";
  }

  // The notifications received so far, each "application|summary|body", once `count` have
  // come or five seconds have passed.
  QStringList Notifications(int count) {
    const bool all = QTest::qWaitFor(
        [&] {
          while (Service.canReadLine())
            Received << QString::fromUtf8(Service.readLine()).chopped(1);
          return Received.size() >= count;
        },
        5000);
    Q_UNUSED(all); // the caller compares what came
    return Received;
  }

private:
  static bool WaitForLine(QProcess& process, QString& line) {
    while (!process.canReadLine()) {
      if (!process.waitForReadyRead(5000)) return false;
    }
    line = QString::fromUtf8(process.readLine()).trimmed();
    return true;
  }

  static void Stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(2000)) {
      process.kill();
      process.waitForFinished(2000);
    }
  }

  QProcess Daemon;
  QProcess Service;
  QString Address;
  QStringList Received;
};

} // namespace kestravo::test
