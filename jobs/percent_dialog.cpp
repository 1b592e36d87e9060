#include "jobs/percent_dialog.h"

#include "platform/widgets/post_message.h"
#include "resources/ids.h"
#include "trace/debug_trace.h"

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
  Gauge->PlaceFromOuterCorner(kGaugeLeft, kGaugeTop, kNominalTitleBar);
}

PERCENT::~PERCENT() = default;

void PERCENT::SetupWindow() {
  DebugTrace("Setting up the Percent Dialog Window\n");
  TDialog::SetupWindow();
  TraceCaption();
  WinSetWindowText(GetHandle(), Caption.c_str());
  Gauge->SetRange(0, 100);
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
