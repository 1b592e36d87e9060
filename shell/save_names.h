// The output file of a conversion, asked for in the save dialog of its direction, and the name
// that dialog starts with: the input's base name with the suffix that fits what the conversion
// writes. Encoding gives the stored Base64 extension ("photo.jpg" gives "photo.b64"); decoding
// gives the suffix that the decoded content shows ("photo.b64" holding a JPEG gives
// "photo.jpg"), or none when the content is of no known kind ("photo"). Also what the stored
// settings give the file dialogs of the Decode and Encode commands.
#pragma once

#include <optional>
#include <string>
#include <vector>

class TWindow;

enum class Conversion { Decode, Encode };

// What the stored settings give the file dialogs. Without them, the Base64 files are all files,
// the dialogs start where they start by default, and Base64 files are named *.b64.
struct DialogSettings {
  std::string Base64Pattern; // "*.b64", as stored; empty when none is stored
  // The open dialog's file type for Base64 files: its description and the patterns that
  // Base64Patterns reads from the stored text (none: every file).
  std::string Base64Description; // "Base 64 Files (*.*)" without them, in the user's language
  std::vector<std::string> Base64Names;
  std::string Base64Dir;
  std::string BinaryDir;
};

DialogSettings ReadDialogSettings();

// The name the save dialog starts with, and the extension that it appends to a name typed
// without one (empty: none).
struct SaveName {
  std::string Name;
  std::string Extension;
};

// The save name for converting `inputPath`. For decoding it reads and decodes the first bytes
// of the input, when that is a regular file; a pipe or a device is left for the job alone. A
// name that would be the input's own file name is not offered, so that a quick Enter does not
// replace the input with its conversion.
SaveName OfferSaveName(Conversion conversion, const std::string& inputPath,
                       const DialogSettings& settings);

// Asks for the output file of converting `inputPath` in the save dialog of the conversion's
// direction, modal to `owner`: it lists the files named like the input whatever their extension,
// starts in the stored directory of the output's kind, and its name field holds the offered save
// name. The chosen path, or nothing when the user cancels.
std::optional<std::string> AskForOutput(TWindow& owner, Conversion conversion,
                                        const std::string& inputPath);
