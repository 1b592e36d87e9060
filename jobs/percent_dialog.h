// PERCENT: the modeless progress dialog of one conversion job, built from the dialog template
// kPercentDialog. Its title is the job's input path; its gauge (kPercentGauge, "%d%", red bar,
// range 0 to 100) shows the share of the input consumed, set by the job's monitor thread from any
// thread. It stands on its own, with no parent or owner window, and has nothing to fill in. The
// job list destroys its window and releases it on the job-finished message; it never releases
// itself.
#pragma once

#include "platform/widgets/dialog.h"
#include "platform/widgets/gauge.h"

#include <string>

class PERCENT : public TDialog {
public:
  // Raises TXWindow when there is no dialog template `resourceId`.
  PERCENT(TWindow* parent, int resourceId, const char* fileName);
  ~PERCENT() override;

  TGauge* const Gauge;       // a control of the dialog, deleted with it
  const std::string Caption; // the whole file name, whatever its length

protected:
  void SetupWindow() override;

private:
  void TraceCaption() const;
};
