// What the stored settings give the file dialogs, and the save dialog that asks where the
// conversion of a chosen input goes. Used by the Decode and Encode commands and for the files
// dropped on the main window or given to the program.
#pragma once

#include "shell/file_direction.h"

#include <optional>
#include <string>

class TWindow;

// Without stored settings the Base64 files are all files and the dialogs start where they start
// by default; the files given to the program are then taken as Base64 by the usual pattern.
struct DialogSettings {
  std::string Base64Filter = "Base 64 Files (*.*)|*.*";
  std::string Base64Pattern = "*.b64";
  std::string Base64Dir;
  std::string BinaryDir;
};

DialogSettings ReadDialogSettings();

// The save dialog of `direction` for the input at `inputPath`, modal to `owner`: the chosen
// output path, or nothing when the user cancels.
std::optional<std::string> AskForOutput(TWindow& owner, FileDirection direction,
                                        const std::string& inputPath,
                                        const DialogSettings& settings);
