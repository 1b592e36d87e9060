// The Decode and Encode commands: ask for the input file in an open dialog and for the output
// file in a save dialog, then start the conversion job and return. Cancel in either dialog ends
// the command with no effect.
#include "shell/b64frame.h"

#include "platform/widgets/file_dialog.h"
#include "settings/settings_profile.h"
#include "shell/dialog_settings.h"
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

} // namespace

DialogSettings ReadDialogSettings() {
  DialogSettings settings;
  B64Settings record;
  if (SettingsProfile(kProfileName).ReadSettings(record) == 0) {
    const std::string extension(FieldText(record.Extension));
    settings.Base64Filter = "Base 64 Files (" + extension + ")|" + extension;
    settings.Base64Pattern = extension;
    settings.Base64Dir = FieldText(record.Base64Dir);
    settings.BinaryDir = FieldText(record.BinaryDir);
  }
  return settings;
}

// The save dialog lists the files named like the input whatever their extension.
std::optional<std::string> AskForOutput(TWindow& owner, FileDirection direction,
                                        const std::string& inputPath,
                                        const DialogSettings& settings) {
  const bool decode = direction == FileDirection::Decode;
  const std::string savePattern = SplitPath(inputPath).BaseName + ".*";
  TOpenSaveDialog::TData save(
      0, std::string(decode ? kBinaryDescription : kBase64Description) + "|" + savePattern,
      decode ? settings.BinaryDir : settings.Base64Dir, kSaveExtension);
  if (TFileSaveDialog(&owner, save).Execute() != IDOK) return std::nullopt;
  return save.FileName;
}

namespace {

struct ChosenFiles {
  std::string Input;
  std::string Output;
};

// The open dialog, then the save dialog. Nothing when the user cancels either.
std::optional<ChosenFiles> AskForFiles(TWindow& owner, FileDirection direction,
                                       const DialogSettings& settings) {
  const bool decode = direction == FileDirection::Decode;
  TOpenSaveDialog::TData open(TOpenSaveDialog::TData::FileMustExist,
                              decode ? settings.Base64Filter : std::string(kBinaryFilter),
                              decode ? settings.Base64Dir : settings.BinaryDir, kOpenExtension);
  if (TFileOpenDialog(&owner, open).Execute() != IDOK) return std::nullopt;
  std::optional<std::string> output = AskForOutput(owner, direction, open.FileName, settings);
  if (!output) return std::nullopt;
  return ChosenFiles{open.FileName, *output};
}

} // namespace

void B64Frame::CmDecode() {
  if (auto files = AskForFiles(*this, FileDirection::Decode, ReadDialogSettings()))
    Jobs().StartDecode(files->Input.c_str(), files->Output.c_str());
}

// The stored extension plays no part here: the input is any binary file.
void B64Frame::CmEncode() {
  if (auto files = AskForFiles(*this, FileDirection::Encode, ReadDialogSettings()))
    Jobs().StartEncode(files->Input.c_str(), files->Output.c_str());
}
