// The Decode and Encode commands: ask for the input file in an open dialog and for the output
// file in a save dialog, then start the conversion job and return. Cancel in either dialog ends
// the command with no effect.
#include "shell/b64frame.h"

#include "platform/widgets/file_dialog.h"
#include "settings/settings_profile.h"
#include "shell/path_parts.h"

#include <optional>
#include <string>

namespace {

constexpr const char* kBinaryFilter = "Binary Output Files (*.*)|*.*";
constexpr const char* kBinaryDescription = "Binary Output Files (*.*)";
constexpr const char* kBase64Description = "Base 64 Files (*.*)";
// The default extension goes with the kind of dialog, not with the kind of file.
constexpr const char* kOpenExtension = "B64";
constexpr const char* kSaveExtension = "JPG";

// What the stored settings give the dialogs. Without them, the Base64 files are all files and
// the dialogs start where they start by default.
struct DialogSettings {
  std::string Base64Filter = "Base 64 Files (*.*)|*.*";
  std::string Base64Dir;
  std::string BinaryDir;
};

DialogSettings ReadDialogSettings() {
  DialogSettings settings;
  B64Settings record;
  if (SettingsProfile(kProfileName).ReadSettings(record) == 0) {
    const std::string extension(FieldText(record.Extension));
    settings.Base64Filter = "Base 64 Files (" + extension + ")|" + extension;
    settings.Base64Dir = FieldText(record.Base64Dir);
    settings.BinaryDir = FieldText(record.BinaryDir);
  }
  return settings;
}

struct ChosenFiles {
  std::string Input;
  std::string Output;
};

// The open dialog, then the save dialog, which lists the files named like the input whatever
// their extension. Nothing when the user cancels either.
std::optional<ChosenFiles> AskForFiles(TWindow& owner, const std::string& openFilter,
                                       const std::string& openDir, const char* saveDescription,
                                       const std::string& saveDir) {
  TOpenSaveDialog::TData open(TOpenSaveDialog::TData::FileMustExist, openFilter, openDir,
                              kOpenExtension);
  if (TFileOpenDialog(&owner, open).Execute() != IDOK) return std::nullopt;
  const std::string savePattern = SplitPath(open.FileName).BaseName + ".*";
  TOpenSaveDialog::TData save(0, std::string(saveDescription) + "|" + savePattern, saveDir,
                              kSaveExtension);
  if (TFileSaveDialog(&owner, save).Execute() != IDOK) return std::nullopt;
  return ChosenFiles{open.FileName, save.FileName};
}

} // namespace

void B64Frame::CmDecode() {
  const DialogSettings settings = ReadDialogSettings();
  if (auto files = AskForFiles(*this, settings.Base64Filter, settings.Base64Dir, kBinaryDescription,
                               settings.BinaryDir))
    Jobs().StartDecode(files->Input.c_str(), files->Output.c_str());
}

// The stored extension plays no part here: the input is any binary file.
void B64Frame::CmEncode() {
  const DialogSettings settings = ReadDialogSettings();
  if (auto files = AskForFiles(*this, kBinaryFilter, settings.BinaryDir, kBase64Description,
                               settings.Base64Dir))
    Jobs().StartEncode(files->Input.c_str(), files->Output.c_str());
}
