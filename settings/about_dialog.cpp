#include "settings/about_dialog.h"

#include "platform/widgets/static.h"
#include "settings/build_date.h"

namespace {

constexpr int kAboutDialog = 16000;
constexpr int kDateLine = 16001;

} // namespace

ABOUTDLG::ABOUTDLG(TWindow* parent)
    : TDialog(parent, kAboutDialog), DateText(new TStatic(this, kDateLine)) {}

ABOUTDLG::~ABOUTDLG() {
  delete DateText;
}

// The template holds a placeholder in the date line, which the user never sees.
void ABOUTDLG::SetupWindow() {
  TDialog::SetupWindow();
  DateText->SetText(BuildDate());
}
