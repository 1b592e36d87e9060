#include "platform/widgets/program_service.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <cstdlib>

namespace {

constexpr char kInterface[] = "org.freedesktop.Application";
// The platform data that names the desktop a call comes from.
constexpr char kDesktopKey[] = "x-kestravo-desktop";
constexpr char kOtherDesktop[] = "org.kestravo.Error.OtherDesktop";
// A running program answers at once: its window thread takes calls inside its dialogs too.
constexpr int kAnswerWithin = 10000; // milliseconds

QString Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? QFile::decodeName(value) : QString();
}

QVariantMap PlatformData(const QDBusMessage& message, int index) {
  const QList<QVariant> arguments = message.arguments();
  if (arguments.size() <= index) return {};
  return qdbus_cast<QVariantMap>(arguments[index]);
}

} // namespace

QString ApplicationObjectPath(const QString& busName) {
  return QLatin1Char('/') + QString(busName).replace(QLatin1Char('.'), QLatin1Char('/'));
}

// Two X servers, or two Wayland compositors of one user, are two desktops even on one bus.
QString ThisDesktop() {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("wayland")) {
    // A display named by its socket's path stands alone; a bare name is in the runtime folder.
    const QString display = Environment("WAYLAND_DISPLAY");
    return platform + QLatin1Char(':') +
           (display.startsWith(QLatin1Char('/'))
                ? display
                : Environment("XDG_RUNTIME_DIR") + QLatin1Char('/') + display);
  }
  return platform + QLatin1Char(':') + Environment("DISPLAY");
}

TProgramService::TProgramService(std::function<void(std::vector<std::string>)> handedOver)
    : HandedOver(std::move(handedOver)) {}

QString TProgramService::introspect(const QString&) const {
  return QStringLiteral(
      "<interface name=\"org.freedesktop.Application\">"
      "<method name=\"Activate\"><arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/>"
      "</method>"
      "<method name=\"Open\"><arg type=\"as\" name=\"uris\" direction=\"in\"/>"
      "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/></method>"
      "<method name=\"ActivateAction\"><arg type=\"s\" name=\"action_name\" direction=\"in\"/>"
      "<arg type=\"av\" name=\"parameter\" direction=\"in\"/>"
      "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/></method>"
      "</interface>");
}

// Only local files are opened; other URIs are left out. The files are taken once the caller
// has its answer, so that no dialog runs inside the call.
bool TProgramService::handleMessage(const QDBusMessage& message,
                                    const QDBusConnection& connection) {
  if (message.type() != QDBusMessage::MethodCallMessage || message.interface() != kInterface)
    return false;
  const QString member = message.member();
  const bool open = member == QLatin1String("Open");
  if (!open && member != QLatin1String("Activate")) {
    connection.send(message.createErrorReply(QDBusError::UnknownMethod, member));
    return true;
  }
  const QVariantMap platform = PlatformData(message, open ? 1 : 0);
  const auto desktop = platform.constFind(QLatin1String(kDesktopKey));
  if (desktop != platform.constEnd() && desktop->toString() != ThisDesktop()) {
    connection.send(message.createErrorReply(
        kOtherDesktop, QStringLiteral("the program runs on another desktop")));
    return true;
  }
  std::vector<std::string> files;
  if (open && !message.arguments().isEmpty()) {
    for (const QString& uri : message.arguments().first().toStringList()) {
      const QUrl url(uri);
      if (url.isLocalFile()) files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
  }
  connection.send(message.createReply());
  QTimer::singleShot(0, this, [this, files = std::move(files)]() mutable {
    if (HandedOver) HandedOver(std::move(files));
  });
  return true;
}

bool HandOverToRunningProgram(QDBusConnection& bus, const QString& busName,
                              const std::vector<std::string>& files) {
  const QVariantMap platform{{QLatin1String(kDesktopKey), ThisDesktop()}};
  QDBusMessage call = QDBusMessage::createMethodCall(
      busName, ApplicationObjectPath(busName), kInterface,
      files.empty() ? QStringLiteral("Activate") : QStringLiteral("Open"));
  if (!files.empty()) {
    // The running program has a working directory of its own: names go as whole paths.
    QStringList uris;
    for (const std::string& file : files)
      uris << QUrl::fromLocalFile(QFileInfo(QFile::decodeName(file.c_str())).absoluteFilePath())
                  .toString(QUrl::FullyEncoded);
    call << uris;
  }
  call << platform;
  const QDBusMessage answer = bus.call(call, QDBus::Block, kAnswerWithin);
  return answer.type() == QDBusMessage::ReplyMessage;
}
