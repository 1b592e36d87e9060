#include "jobs/percent_dialog.h"

#include "platform/text/shown_text.h"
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
  WinSetWindowText(GetHandle(), kestravo::ShownText(Caption).c_str());
  Gauge->SetRange(0, 100);
  // Screen readers name the gauge by the line beside it.
  SetLabelFor(kPercentText, *Gauge);
}

void PERCENT::TraceCaption() const {
  DebugTraceNamed("The caption is ", Caption);
}
