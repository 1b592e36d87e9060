#include "platform/widgets/announcement.h"

#include "platform/widgets/text.h"
#include "platform/widgets/window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTimer>
#include <QWidget>

namespace {

// How long an alert stays for screen readers to find once spoken.
constexpr int kAlertShown = 10000; // milliseconds

// An alert that screen readers find when it shows: named by its message, a pixel in size, drawn
// as nothing, never taking the keyboard or the mouse; it goes again after a while, so that no
// old message lingers among the window's objects.
class AlertWidget : public QWidget {
public:
  explicit AlertWidget(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 1, 1);
    Shown.setSingleShot(true);
    Shown.setInterval(kAlertShown);
    QObject::connect(&Shown, &QTimer::timeout, this, [this] { hide(); });
  }

  QString Message;
  QTimer Shown;
};

class AlertAccessible : public QAccessibleWidget {
public:
  explicit AlertAccessible(AlertWidget* widget)
      : QAccessibleWidget(widget, QAccessible::AlertMessage) {}

  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Name || type == QAccessible::Description)
      return static_cast<const AlertWidget*>(widget())->Message;
    return QAccessibleWidget::text(type);
  }
};

QAccessibleInterface* AlertAccessibleFactory(const QString&, QObject* object) {
  auto* alert = dynamic_cast<AlertWidget*>(object);
  return alert ? new AlertAccessible(alert) : nullptr;
}

} // namespace

// Screen readers speak an alert as it shows, so each message shows the alert anew.
void AnnounceToScreenReaders(const TWindow& window, const char* message) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(AlertAccessibleFactory);
    return true;
  }();
  (void)factoryInstalled;
  QWidget* widget = window.GetWidget();
  if (!widget) return;
  AlertWidget* alert = nullptr;
  for (QObject* child : widget->children()) {
    if ((alert = dynamic_cast<AlertWidget*>(child))) break;
  }
  if (!alert) alert = new AlertWidget(widget);
  alert->hide();
  alert->Message = FromText(message);
  alert->show();
  alert->raise();
  alert->Shown.start();
  QAccessibleEvent shown(alert, QAccessible::Alert);
  QAccessible::updateAccessibility(&shown);
}
