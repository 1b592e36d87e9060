// The Decode and Encode commands: ask for the input file in an open dialog and for the output
// file in a save dialog, then start the conversion job and return. Cancel in either dialog ends
// the command with no effect.
#include "shell/b64frame.h"

#include "platform/posix/user_text.h"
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

// The open dialog, then the save dialog of the conversion. Nothing when the user cancels
// either.
std::optional<ChosenFiles> AskForFiles(TWindow& owner, Conversion conversion,
                                       const std::string& openDescription,
                                       const std::vector<std::string>& openPatterns,
                                       const std::string& openDir) {
  TOpenSaveDialog::TData open(TOpenSaveDialog::TData::FileMustExist, openDescription, openPatterns,
                              StartFolder(openDir, LastOpenFolder()), kOpenExtension);
  if (TFileOpenDialog(&owner, open).Execute() != IDOK) return std::nullopt;
  NoteOpenedFile(open.FileName);
  std::optional<std::string> output = AskForOutput(owner, conversion, open.FileName);
  if (!output) return std::nullopt;
  return ChosenFiles{open.FileName, *output};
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
