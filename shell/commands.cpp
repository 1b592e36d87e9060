// The Decode and Encode commands: ask for the input file in an open dialog and for the output
// file in a save dialog, then start the conversion job and return. Cancel in either dialog ends
// the command with no effect.
#include "shell/b64frame.h"

#include "platform/text/user_text.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/translation.h"
#include "shell/save_names.h"

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kBinaryDescription =
    QT_TRANSLATE_NOOP("B64Frame", "Binary Output Files (*.*)");
// Tried after a name of no existing file that has no extension of its own.
constexpr const char* kOpenExtension = "B64";

struct ChosenFiles {
  std::string Input;
  std::string Output;
};

// The open dialog: the chosen file, or nothing when the user cancels.
std::optional<std::string> AskForInput(TWindow& owner, const std::string& description,
                                       const std::vector<std::string>& patterns,
                                       const std::string& directory) {
  TOpenSaveDialog::TData open(TOpenSaveDialog::TData::FileMustExist, description, patterns,
                              StartFolder(directory, LastOpenFolder()), kOpenExtension);
  if (TFileOpenDialog(&owner, open).Execute() != IDOK) return std::nullopt;
  NoteOpenedFile(open.FileName);
  return open.FileName;
}

// The open dialog, then the save dialog of the conversion. Nothing when the user cancels
// either.
std::optional<ChosenFiles> AskForFiles(TWindow& owner, Conversion conversion,
                                       const std::string& openDescription,
                                       const std::vector<std::string>& openPatterns,
                                       const std::string& openDir) {
  std::optional<std::string> input = AskForInput(owner, openDescription, openPatterns, openDir);
  if (!input) return std::nullopt;
  std::optional<std::string> output = AskForOutput(owner, conversion, *input);
  if (!output) return std::nullopt;
  return ChosenFiles{*input, *output};
}

} // namespace

void B64Frame::CmDecode() {
  const DialogSettings settings = ReadDialogSettings();
  if (auto files = AskForFiles(*this, Conversion::Decode, settings.Base64Description,
                               settings.Base64Names, settings.Base64Dir))
    StartConversion(Conversion::Decode, files->Input, files->Output);
}

// The stored extension plays no part in the open dialog here: the input is any binary file.
void B64Frame::CmEncode() {
  const DialogSettings settings = ReadDialogSettings();
  if (auto files =
          AskForFiles(*this, Conversion::Encode, kestravo::UserText("B64Frame", kBinaryDescription),
                      {"*.*"}, settings.BinaryDir))
    StartConversion(Conversion::Encode, files->Input, files->Output);
}

// The open dialog of Encode alone, for the commands that encode to the clipboard.
std::optional<std::string> B64Frame::AskForEncodeInput() {
  return AskForInput(*this, kestravo::UserText("B64Frame", kBinaryDescription), {"*.*"},
                     ReadDialogSettings().BinaryDir);
}
