#include "jobs/percent_dialog.h"

#include "platform/widgets/post_message.h"
#include "resources/ids.h"
#include "trace/debug_trace.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <string_view>

namespace {

// The gauge's place counts from the outer top-left corner of the dialog's window, title bar
// and border included.
constexpr int kGaugeLeft = 40;
constexpr int kGaugeTop = 55;
constexpr int kNominalTitleBar = 20; // the title bar the layout was drawn with
constexpr int kGaugeWidth = 200;
constexpr int kGaugeHeight = 20;
constexpr TColor kBarColor{255, 0, 0};

// One trace call takes in 300 characters of formatted text at most.
constexpr std::size_t kTraceCallMax = 300;

} // namespace

PERCENT::PERCENT(TWindow* parent, int resourceId, const char* fileName)
    : TDialog(parent, resourceId), Gauge(new TGauge(this, "%d%", kPercentGauge, kGaugeLeft,
                                                    kGaugeTop, kGaugeWidth, kGaugeHeight)),
      Caption(fileName ? fileName : "") {
  Gauge->SetColor(kBarColor);
}

PERCENT::~PERCENT() = default;

void PERCENT::SetupWindow() {
  DebugTrace("Setting up the Percent Dialog Window\n");
  TDialog::SetupWindow();
  TraceCaption();
  WinSetWindowText(GetHandle(), Caption.c_str());
  Gauge->SetRange(0, 100);
  PlaceGauge();
}

// The window system tells the size of the title bar and border only once the window shows,
// and may tell it again later, so the gauge is placed again whenever the window shows or moves.
bool PERCENT::HandleEvent(QEvent* event) {
  if (event->type() == QEvent::Show || event->type() == QEvent::Move) PlaceGauge();
  return TDialog::HandleEvent(event);
}

// A caption too long for one call goes out in pieces, so that the line still ends and the
// viewer receives the same text as from one call.
void PERCENT::TraceCaption() const {
  constexpr std::string_view kPrefix = "The caption is ";
  if (kPrefix.size() + Caption.size() + 1 <= kTraceCallMax) {
    DebugTrace("The caption is %s\n", Caption.c_str());
    return;
  }
  DebugTrace("%s", kPrefix.data());
  for (std::size_t at = 0; at < Caption.size(); at += kTraceCallMax) {
    const std::size_t count = std::min(kTraceCallMax, Caption.size() - at);
    DebugTrace("%.*s", static_cast<int>(count), Caption.data() + at);
  }
  DebugTrace("\n");
}

// The gauge's place is counted from the window's outer corner, title bar included, and Qt
// places children inside the decoration, so the gauge stands that much further up and left in
// the dialog's own coordinates. Where no title bar is drawn (no window manager) the layout is
// kept as if one of the usual height were there; otherwise the gauge would cover the text below.
void PERCENT::PlaceGauge() {
  QWidget* window = GetWidget();
  if (!window || !Gauge->GetWidget()) return;
  const QPoint decoration = window->geometry().topLeft() - window->frameGeometry().topLeft();
  const int titleBar = std::max(decoration.y(), kNominalTitleBar);
  Gauge->SetWindowPos(0, std::max(0, kGaugeLeft - decoration.x()),
                      std::max(0, kGaugeTop - titleBar), kGaugeWidth, kGaugeHeight,
                      kSwpNoSize | kSwpNoZOrder);
}
