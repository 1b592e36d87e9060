#include "dialogs/about_dialog.h"

#include "platform/widgets/static.h"
#include "resources/ids.h"
#include "dialogs/build_date.h"

ABOUTDLG::ABOUTDLG(TWindow* parent)
    : TDialog(parent, kAboutDialog), DateText(new TStatic(this, kAboutDate)) {}

ABOUTDLG::~ABOUTDLG() = default;

// The template holds a placeholder in the date line, which the user never sees.
void ABOUTDLG::SetupWindow() {
  TDialog::SetupWindow();
  DateText->SetText(BuildDate());
}
