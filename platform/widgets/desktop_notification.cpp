#include "platform/widgets/desktop_notification.h"

#include "platform/widgets/text.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
// The desktop entry lets the service show the program's name and icon.
constexpr char kApplicationId[] = "org.kestravo.Kestravo";
constexpr char kApplicationName[] = "Kestravo";
constexpr int kServerChoosesTimeout = -1;

// A service may read the body as markup, where a file name such as "<i>out&.b64" would turn
// italic or make the whole body be dropped; escaped, it shows as it is everywhere.
QString EscapedBody(const char* body) {
  QString text = FromText(body);
  text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
  return text;
}

} // namespace

bool SendDesktopNotification(const char* summary, const char* body) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage notify = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
  const QVariantMap hints{{"desktop-entry", QString(kApplicationId)}};
  notify << QString(kApplicationName) << 0u << QString(kApplicationId) << FromText(summary)
         << EscapedBody(body) << QStringList() << hints << kServerChoosesTimeout;
  // The answer, or the bus's error when no service runs, is not waited for.
  return bus.send(notify);
}
