#include "dialogs/config_dialog.h"

#include "platform/posix/user_text.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/message_box.h"
#include "resources/ids.h"
#include "settings/b64settings.h"
#include "settings/settings_profile.h"
#include "trace/debug_trace.h"

#include <cstring>
#include <string>

namespace {

using kestravo::FillIn;
using kestravo::UserText;

// Each field takes no more than its part of the record holds, so that OK stores all that the
// user typed and never cuts a text short without the user seeing it.
constexpr unsigned kExtensionLimit = sizeof(B64Settings::Extension) - 1;
constexpr unsigned kBase64DirLimit = sizeof(B64Settings::Base64Dir) - 1;
constexpr unsigned kBinaryDirLimit = sizeof(B64Settings::BinaryDir) - 1;

// SetText wants a terminated string; a stored field is taken up to its terminator or width.
template <std::size_t N> void ShowField(TEdit& edit, const char (&field)[N]) {
  edit.SetText(std::string(FieldText(field)).c_str());
}

} // namespace

std::span<const TEventEntry> CONFIGDLG::EventTable() {
  static constexpr TEventEntry kRows[] = {
      CommandEntry<&CONFIGDLG::CmOk>(IDOK),
  };
  return kRows;
}

CONFIGDLG::CONFIGDLG(TWindow* parent) : TEventTable(parent, kConfigurationDialog) {
  // The controls are the dialog's, deleted with it, also when one of these raises.
  ExtensionEdit = new TEdit(this, kExtensionField, kExtensionLimit);
  Base64DirEdit = new TEdit(this, kBase64DirField, kBase64DirLimit);
  BinaryDirEdit = new TEdit(this, kBinaryDirField, kBinaryDirLimit);
  ExtensionEdit->SetLabel(kExtensionLabel);
  Base64DirEdit->SetLabel(kBase64DirLabel);
  BinaryDirEdit->SetLabel(kBinaryDirLabel);
}

CONFIGDLG::~CONFIGDLG() = default;

// The template's texts are examples from another system; the user sees the stored values, or
// nothing at all when there are none.
void CONFIGDLG::SetupWindow() {
  SettingsProfile profile(kProfileName);
  TDialog::SetupWindow();
  B64Settings record;
  if (profile.Read(record) != SettingsProfile::TRead::Read) {
    ExtensionEdit->SetText("");
    Base64DirEdit->SetText("");
    BinaryDirEdit->SetText("");
    return;
  }
  ShowField(*ExtensionEdit, record.Extension);
  ShowField(*Base64DirEdit, record.Base64Dir);
  ShowField(*BinaryDirEdit, record.BinaryDir);
}

// A refused write says why, and the dialog stays open with what was typed, so that the user can
// try again or cancel; the stored value stays as it was.
void CONFIGDLG::CmOk() {
  SettingsProfile profile(kProfileName);
  DebugTrace("In CONFIGDLG CmOk()\n");
  B64Settings record;
  ExtensionEdit->GetText(record.Extension, sizeof record.Extension);
  Base64DirEdit->GetText(record.Base64Dir, sizeof record.Base64Dir);
  BinaryDirEdit->GetText(record.BinaryDir, sizeof record.BinaryDir);
  if (profile.Write(record) != SettingsProfile::TWrite::Written) {
    const std::string text =
        profile.FilePath().empty()
            ? UserText("CONFIGDLG",
                       "Cannot save the settings: neither XDG_CONFIG_HOME nor HOME names a folder")
            : FillIn(UserText("CONFIGDLG", "Cannot save the settings to %1: %2"),
                     {profile.FilePath(), std::strerror(profile.Error())});
    WinMessageBox(GetHandle(), text.c_str(), UserText("CONFIGDLG", "Configuration").c_str(),
                  TMessageIcon::Error);
    return;
  }
  TDialog::CmOk();
}
