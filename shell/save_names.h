// The output file of a conversion, asked for in the save dialog of its direction, and the name
// that dialog starts with: the input's base name with the suffix that fits what the conversion
// writes. Encoding gives the stored Base64 extension ("photo.jpg" gives "photo.b64"); decoding
// gives the suffix that the decoded content shows ("photo.b64" holding a JPEG gives
// "photo.jpg"), or none when the content is of no known kind ("photo"). Also what the stored
// settings give the file dialogs of the Decode and Encode commands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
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

// The folder a dialog starts in: the stored directory when it names a folder that exists, else
// `fallback`. A directory that has gone since it was stored counts as none.
std::string StartFolder(const std::string& stored, const std::string& fallback);

// The folder that an open dialog starts in when no directory is stored: the folder of the latest
// file chosen in an open dialog of this run, else the home folder. NoteOpenedFile records it.
std::string LastOpenFolder();
void NoteOpenedFile(const std::string& path);

// The absolute path of the folder that holds `path` (the working directory for a bare name).
std::string FolderOf(const std::string& path);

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
// starts in the stored directory of the output's kind (without one, in the input's folder, so
// that the output goes beside its input), and its name field holds the offered save name. The chosen path, or nothing when the user cancels.
std::optional<std::string> AskForOutput(TWindow& owner, Conversion conversion,
                                        const std::string& inputPath);

// The open dialog of a command, modal to `owner`, listing the files that match `patterns` under
// `description`, starting in the stored `directory`, else where the latest open dialog ended. The
// chosen file, or nothing when the user cancels.
std::optional<std::string> AskForInput(TWindow& owner, const std::string& description,
                                       const std::vector<std::string>& patterns,
                                       const std::string& directory);

// The open dialog of Encode: any file, starting in the stored directory of binary files.
std::optional<std::string> AskForEncodeInput(TWindow& owner);

// The suffix that decoding the start of the file at `path` shows ("jpg"), as the save name of
// decoding it takes it; empty when the content is of no known kind.
std::string DecodedContentSuffix(const std::string& path);

// The same for the start of a text held in memory.
std::string DecodedTextSuffix(std::string_view text);

// Asks for the output of decoding text that has no file of its own (pasted, or dropped from a
// browser): the save dialog of decoding offers "pasted" with `suffix` ("pasted.png"; "pasted"
// when it is empty), lists the files named pasted.*, and starts in the stored directory of
// binary files, else where an open dialog would start (the text has no folder of its own). The
// chosen path, or nothing when the user cancels.
std::optional<std::string> AskForPastedOutput(TWindow& owner, const std::string& suffix);

// Asks where text that is too large to paste is saved, to be decoded from there: the save dialog
// of Base64 files offers "pasted" with the stored Base64 extension and starts in the stored
// Base64 directory, else where an open dialog would start. The chosen path, or nothing when the
// user cancels.
std::optional<std::string> AskForPastedTextFile(TWindow& owner);
