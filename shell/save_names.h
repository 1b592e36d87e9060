// The output file of a conversion, asked for in the save dialog of its direction, and the name
// that dialog starts with: the input's base name with the suffix that fits what the conversion
// writes. Encoding gives the stored Base64 extension ("photo.jpg" gives "photo.b64"); decoding
// gives the suffix that the decoded content shows ("photo.b64" holding a JPEG gives
// "photo.jpg"), or none when the content is of no known kind ("photo"). Also what the stored
// settings give the file dialogs of the Decode and Encode commands.
#pragma once

#include <optional>
#include <string>

class TWindow;

enum class Conversion { Decode, Encode };

// What the stored settings give the file dialogs. Without them, the Base64 files are all files,
// the dialogs start where they start by default, and Base64 files are named *.b64.
struct DialogSettings {
  std::string Base64Pattern; // "*.b64", as stored; empty when none is stored
  std::string Base64Filter = "Base 64 Files (*.*)|*.*";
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

// The suffix that decoding the start of the file at `path` shows ("jpg"), as the save name of
// decoding it takes it; empty when the content is of no known kind.
std::string DecodedContentSuffix(const std::string& path);

// Asks for the output of decoding text that has no file of its own (pasted, or dropped from a
// browser): the save dialog of decoding offers "pasted" with `suffix` ("pasted.png"; "pasted"
// when it is empty), lists the files named pasted.*, and starts in the stored directory of
// binary files. The chosen path, or nothing when the user cancels.
std::optional<std::string> AskForPastedOutput(TWindow& owner, const std::string& suffix);
