#include "platform/widgets/gauge.h"

#include "platform/widgets/text.h"
#include "platform/widgets/window_events.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

std::uint64_t PackRange(int minimum, int maximum) {
  return (std::uint64_t{static_cast<std::uint32_t>(minimum)} << 32) |
         static_cast<std::uint32_t>(maximum);
}

void UnpackRange(std::uint64_t range, int& minimum, int& maximum) {
  minimum = static_cast<std::int32_t>(range >> 32);
  maximum = static_cast<std::int32_t>(range & 0xFFFFFFFFu);
}

class GaugeWidget : public QWidget {
public:
  GaugeWidget(TGauge* gauge, QWidget* parent) : QWidget(parent), Gauge(gauge) {}

  TGauge* Gauge;

protected:
  void paintEvent(QPaintEvent*) override {
    if (!Gauge || TWindow::HandleOf(*this) == 0) return;
    QPainter painter(this);
    Gauge->Paint(painter, width(), height());
  }
};

// What screen readers learn of a gauge: a progress bar, its value and its label ("42%").
class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
  GaugeAccessible(GaugeWidget* widget, const TGauge& gauge)
      : QAccessibleWidget(widget, QAccessible::ProgressBar), Gauge(gauge) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Value) return FromText(Gauge.GetLabel().c_str());
    return QAccessibleWidget::text(type);
  }

  QVariant currentValue() const override { return Gauge.GetValue(); }
  void setCurrentValue(const QVariant&) override {} // the user cannot move a gauge
  QVariant maximumValue() const override { return Range().second; }
  QVariant minimumValue() const override { return Range().first; }
  QVariant minimumStepSize() const override { return 1; }

private:
  std::pair<int, int> Range() const {
    int minimum = 0;
    int maximum = 0;
    Gauge.GetRange(minimum, maximum);
    return {minimum, maximum};
  }

  const TGauge& Gauge;
};

QAccessibleInterface* GaugeAccessibleFactory(const QString&, QObject* object) {
  auto* widget = dynamic_cast<GaugeWidget*>(object);
  return widget && widget->Gauge ? new GaugeAccessible(widget, *widget->Gauge) : nullptr;
}

} // namespace

TGauge::TGauge(TWindow* parent, const char* title, int id, int x, int y, int w, int h)
    : TControl(parent, id, title, x, y, w, h), Range(PackRange(0, 100)) {}

void TGauge::SetRange(int minimum, int maximum) {
  if (maximum <= minimum) maximum = minimum == INT32_MAX ? minimum : minimum + 1;
  Range.store(PackRange(minimum, maximum), std::memory_order_relaxed);
  RequestRepaint();
}

void TGauge::GetRange(int& minimum, int& maximum) const {
  UnpackRange(Range.load(std::memory_order_relaxed), minimum, maximum);
}

void TGauge::SetValue(int value) {
  int minimum = 0;
  int maximum = 0;
  GetRange(minimum, maximum);
  int clamped = std::clamp(value, minimum, maximum);
  if (Value.exchange(clamped, std::memory_order_relaxed) != clamped) RequestRepaint();
}

void TGauge::SetColor(TColor color) {
  BarColor = color;
  if (QWidget* widget = GetWidget()) widget->update();
}

std::string TGauge::GetLabel() const {
  return FormatGaugeLabel(GetCaption(), GetValue());
}

void TGauge::Paint(QPainter& painter, int width, int height) {
  PaintCount.fetch_add(1, std::memory_order_relaxed);
  int minimum = 0;
  int maximum = 0;
  GetRange(minimum, maximum);
  const int value = std::clamp(GetValue(), minimum, maximum);

  const QPalette& palette = GetWidget() ? GetWidget()->palette() : QPalette();
  const QColor bar(BarColor.R, BarColor.G, BarColor.B);
  const QColor face = palette.color(QPalette::Button);

  QRect outer(0, 0, width, height);
  painter.setPen(palette.color(QPalette::Dark));
  painter.drawRect(outer.adjusted(0, 0, -1, -1));
  QRect inner = outer.adjusted(1, 1, -1, -1);
  if (inner.isEmpty()) return;

  // The filled width is truncated, so the bar is full only at the maximum.
  const long long span = static_cast<long long>(maximum) - minimum;
  const int filled =
      static_cast<int>(inner.width() * (static_cast<long long>(value) - minimum) / span);
  QRect done(inner.left(), inner.top(), filled, inner.height());
  QRect rest(inner.left() + filled, inner.top(), inner.width() - filled, inner.height());
  painter.fillRect(done, bar);
  painter.fillRect(rest, face);

  // Each part of the label takes the colour that reads on what lies behind it: black or white
  // on the bar, the system's button text on the button face. The bar's own colour on the face
  // would vanish on a dark theme's face, and the face's colour on the bar reads poorly on red.
  const TColor barInk = InkOn(BarColor);
  const QString label = FromText(GetLabel().c_str());
  painter.save();
  painter.setClipRect(done);
  painter.setPen(QColor(barInk.R, barInk.G, barInk.B));
  painter.drawText(inner, Qt::AlignCenter, label);
  painter.setClipRect(rest);
  painter.setPen(palette.color(QPalette::ButtonText));
  painter.drawText(inner, Qt::AlignCenter, label);
  painter.restore();
}

QWidget* TGauge::CreateControlWidget(QWidget* parentWidget) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(GaugeAccessibleFactory);
    return true;
  }();
  (void)factoryInstalled;
  RepaintPending.store(false, std::memory_order_relaxed);
  return new GaugeWidget(this, parentWidget);
}

void TGauge::SetupWindow() {
  TControl::SetupWindow();
  const TWindowAttr& place = GetAttributes();
  const int labelHeight = QFontMetrics(GetWidget()->font()).height() + 2;
  if (labelHeight > place.H)
    SetWindowPos(0, place.X, place.Y, place.W, labelHeight, kSwpNoMove | kSwpNoZOrder);
}

bool TGauge::HandleEvent(QEvent* event) {
  if (event->type() == RepaintEventType()) {
    // Taking the flag with acquire makes every value stored before a request that found it set
    // visible to the paint that follows.
    RepaintPending.exchange(false, std::memory_order_acq_rel);
    if (QWidget* widget = GetWidget()) {
      widget->update();
      QAccessibleValueChangeEvent changed(widget, GetValue());
      QAccessible::updateAccessibility(&changed);
    }
    return true;
  }
  return TControl::HandleEvent(event);
}

// At most one request waits in the queue at a time: a monitor that sets values faster than the
// window thread paints fills no queue.
void TGauge::RequestRepaint() {
  if (RepaintPending.exchange(true, std::memory_order_acq_rel)) return;
  if (!TWindow::PostEvent(GetHandle(), new QEvent(RepaintEventType())))
    RepaintPending.store(false, std::memory_order_relaxed);
}

std::string FormatGaugeLabel(const std::string& title, int value) {
  std::string label;
  for (std::size_t i = 0; i < title.size(); ++i) {
    if (title[i] == '%' && i + 1 < title.size() && title[i + 1] == 'd') {
      label += std::to_string(value);
      ++i;
    } else if (title[i] == '%' && i + 1 < title.size() && title[i + 1] == '%') {
      label += '%';
      ++i;
    } else {
      label += title[i];
    }
  }
  return label;
}
