#include "platform/widgets/desktop_open.h"

#include "platform/widgets/text.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace {

constexpr char kService[] = "org.freedesktop.FileManager1";
constexpr char kPath[] = "/org/freedesktop/FileManager1";
constexpr char kInterface[] = "org.freedesktop.FileManager1";
// A file manager that is started for the call may take a while to answer.
constexpr int kAnswerWithin = 10000; // milliseconds

QString LocalPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

bool OpenFolderOf(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

bool OpenWithDesktop(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(LocalPath(path)));
}

void ShowInFileManager(const std::string& path) {
  const QString file = LocalPath(path);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    OpenFolderOf(file);
    return;
  }
  QDBusMessage show = QDBusMessage::createMethodCall(kService, kPath, kInterface, "ShowItems");
  // The second argument is the startup notification id, which the program does not have.
  show << QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)} << QString();
  auto* answer =
      new QDBusPendingCallWatcher(bus.asyncCall(show, kAnswerWithin), QCoreApplication::instance());
  QObject::connect(answer, &QDBusPendingCallWatcher::finished, answer,
                   [file](QDBusPendingCallWatcher* call) {
                     if (call->isError()) OpenFolderOf(file);
                     call->deleteLater();
                   });
}
