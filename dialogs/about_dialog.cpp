#include "dialogs/about_dialog.h"

#include "dialogs/build_date.h"
#include "platform/text/user_text.h"
#include "platform/widgets/static.h"
#include "platform/widgets/translation.h"
#include "resources/ids.h"

ABOUTDLG::ABOUTDLG(TWindow* parent)
    : TDialog(parent, kAboutDialog), DateText(new TStatic(this, kAboutDate)),
      VersionText(new TStatic(this, kAboutVersion)) {}

ABOUTDLG::~ABOUTDLG() = default;

// The template holds a placeholder in the date line, which the user never sees. A session in
// another language than English reads the date in its own form.
void ABOUTDLG::SetupWindow() {
  TDialog::SetupWindow();
  const std::chrono::year_month_day day = BuildDay();
  const std::string local =
      LocaleDateText(int(day.year()), unsigned(day.month()), unsigned(day.day()));
  DateText->SetText(local.empty() ? BuildDate() : local.c_str());
  VersionText->SetText(
      kestravo::FillIn(kestravo::UserText("ABOUTDLG", "Version %1"), {KESTRAVO_VERSION}).c_str());
}
