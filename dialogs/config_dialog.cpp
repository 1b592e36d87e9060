#include "dialogs/config_dialog.h"

#include "platform/text/shown_text.h"
#include "platform/text/user_text.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/message_box.h"
#include "resources/ids.h"
#include "settings/b64settings.h"
#include "settings/settings_profile.h"
#include "trace/debug_trace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include <cstring>
#include <string>
#include <vector>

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

std::string TextOf(const TEdit& edit) {
  std::vector<char> text(static_cast<std::size_t>(edit.GetTextLen()) + 1);
  edit.GetText(text.data(), static_cast<int>(text.size()));
  return text.data();
}

// The longest directory the record holds.
constexpr std::size_t kDirectoryMax = sizeof(B64Settings::Base64Dir) - 1;

std::string Caption() {
  return UserText("CONFIGDLG", "Configuration");
}

std::string TooLongText(const std::string& directory) {
  return FillIn(
      UserText("CONFIGDLG", "The folder %1 has a name too long to be stored (at most %2 bytes)."),
      {kestravo::ShownText(directory), std::to_string(kDirectoryMax)});
}

} // namespace

std::span<const TEventEntry> CONFIGDLG::EventTable() {
  static constexpr TEventEntry kRows[] = {
      CommandEntry<&CONFIGDLG::CmOk>(IDOK),
      CommandEntry<&CONFIGDLG::CmHelp>(kConfigurationHelp),
      CommandEntry<&CONFIGDLG::CmBrowseBase64Dir>(kBase64DirBrowse),
      CommandEntry<&CONFIGDLG::CmBrowseBinaryDir>(kBinaryDirBrowse),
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

bool CONFIGDLG::CheckDirectory(TEdit& field, std::string& directory) {
  directory = ExpandHome(TextOf(field));
  if (directory.empty()) return true;
  // A relative folder is taken from where the program runs now and stored as that folder: a
  // later run started elsewhere would find another one, or none, by the same text.
  if (directory.front() != '/') {
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) != nullptr)
      directory = std::string(here) + (here[1] != '\0' ? "/" : "") + directory;
  }
  struct stat info;
  const bool exists = stat(directory.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode) && directory.size() <= kDirectoryMax) return true;
  const std::string text =
      !exists ? FillIn(UserText("CONFIGDLG", "The folder %1 does not exist."), {kestravo::ShownText(directory)})
      : !S_ISDIR(info.st_mode) ? FillIn(UserText("CONFIGDLG", "%1 is not a folder."), {kestravo::ShownText(directory)})
                               : TooLongText(directory);
  WinMessageBox(GetHandle(), text.c_str(), Caption().c_str(), TMessageIcon::Error);
  field.SetFocus();
  return false;
}

// A refused write says why, and the dialog stays open with what was typed, so that the user can
// try again or cancel; the stored value stays as it was.
void CONFIGDLG::CmOk() {
  SettingsProfile profile(kProfileName);
  DebugTrace("In CONFIGDLG CmOk()\n");
  B64Settings record;
  ExtensionEdit->GetText(record.Extension, sizeof record.Extension);
  std::string base64Dir;
  std::string binaryDir;
  if (!CheckDirectory(*Base64DirEdit, base64Dir) || !CheckDirectory(*BinaryDirEdit, binaryDir))
    return;
  SetField(record.Base64Dir, base64Dir);
  SetField(record.BinaryDir, binaryDir);
  if (profile.Write(record) != SettingsProfile::TWrite::Written) {
    const std::string text =
        profile.FilePath().empty()
            ? UserText("CONFIGDLG",
                       "Cannot save the settings: neither XDG_CONFIG_HOME nor HOME names a folder")
            : FillIn(UserText("CONFIGDLG", "Cannot save the settings to %1: %2"),
                     {kestravo::ShownText(profile.FilePath()), std::strerror(profile.Error())});
    WinMessageBox(GetHandle(), text.c_str(), UserText("CONFIGDLG", "Configuration").c_str(),
                  TMessageIcon::Error);
    return;
  }
  TDialog::CmOk();
}

void CONFIGDLG::CmHelp() {
  SettingsProfile profile(kProfileName);
  B64Settings unused;
  profile.Read(unused);
  const std::string where =
      profile.FilePath().empty()
          ? UserText("CONFIGDLG", "nowhere: neither XDG_CONFIG_HOME nor HOME names a folder")
          : profile.FilePath();
  const std::string text = FillIn(
      UserText("CONFIGDLG",
               "Default Base 64 Extension: the Base64 files that File \u203a Decode lists, and by "
               "whose names a file that is dropped or given is decoded. Write b64, .b64 or "
               "*.b64; several patterns stand apart by ; or blanks (*.b64;*.txt).\n\n"
               "Default Base64 Directory: where the open dialog of File \u203a Decode starts, "
               "and where the save dialog of an encode offers the Base64 file.\n\n"
               "Default Binary Directory: where the open dialog of File \u203a Encode starts, "
               "and where the save dialog of a decode offers the output.\n\n"
               "With a directory field empty, a save dialog starts in the folder of the file "
               "being converted, and an open dialog in the folder of the file chosen last, else "
               "in the home folder. A leading ~ stands for the home folder; Browse\u2026 "
               "chooses a folder.\n\n"
               "The settings are stored in %1."),
      {where});
  WinMessageBox(GetHandle(), text.c_str(), UserText("CONFIGDLG", "Configuration Help").c_str(),
                TMessageIcon::Information);
}

void CONFIGDLG::CmBrowseBase64Dir() {
  Browse(*Base64DirEdit);
}

void CONFIGDLG::CmBrowseBinaryDir() {
  Browse(*BinaryDirEdit);
}

// The chooser starts in the folder the field names, else in the home folder.
void CONFIGDLG::Browse(TEdit& field) {
  std::string folder = ExpandHome(TextOf(field));
  struct stat info;
  if (folder.empty() || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    folder = HomeFolder();
  if (TFolderDialog(this, folder).Execute() == IDOK) {
    if (folder.size() <= kDirectoryMax) {
      field.SetText(folder.c_str());
    } else {
      WinMessageBox(GetHandle(), TooLongText(folder).c_str(), Caption().c_str(),
                    TMessageIcon::Error);
    }
  }
  field.SetFocus();
}
