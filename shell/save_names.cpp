#include "shell/save_names.h"

#include "codec/b64file.h"
#include "codec/wrappers/wrappers.h"
#include "platform/files/input_file.h"
#include "platform/posix/syscalls.h"
#include "platform/text/user_text.h"
#include "platform/mime/media_type.h"
#include "platform/widgets/event_table.h"
#include "platform/widgets/file_dialog.h"
#include "platform/widgets/translation.h"
#include "settings/settings_profile.h"
#include "shell/path_parts.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kBinaryDescription =
    QT_TRANSLATE_NOOP("B64Frame", "Binary Output Files (*.*)");
constexpr const char* kBase64Description = QT_TRANSLATE_NOOP("B64Frame", "Base 64 Files (*.*)");
constexpr const char* kBase64Extension = "b64";
constexpr const char* kPastedName = "pasted";
// Tried by the open dialog after a name of no existing file that has no extension of its own.
constexpr const char* kOpenExtension = "B64";
// Text enough for every content kind that the MIME database tells by the bytes near the start
// (an ISO 9660 image shows at byte 32769 of its content).
constexpr std::size_t kHeadText = 64 * 1024;


// What decoding the start of a text gives, by the codec's own rules, so that the text it takes
// is the text a job takes: in memory, and quietly (no trace line; only a job's codec traces).
kestravo::wrappers::DecodedText DecodedStart(std::string_view text) {
  return kestravo::wrappers::DecodeText(text.substr(0, kHeadText),
                                        {B64File::Strictness::Forgiving});
}

// The suffix that a decoded start shows: its container's (".der" for a PEM certificate or key,
// a uuencode -m text's name's), else that of the media type its bytes show.
std::string DecodedSuffix(const kestravo::wrappers::DecodedText& decoded) {
  const std::string suffix = decoded.What.Suffix();
  if (!suffix.empty()) return suffix;
  return kestravo::mime::MediaTypeSuffix(kestravo::mime::MediaTypeOf({}, decoded.Bytes));
}

// The extension of the stored pattern of Base64 files: "b64" for "*.b64" (and for "b64"), and for
// the first of several ("*.b64;*.txt"). A pattern without a plain extension ("*.*", "*", none)
// gives "b64".
std::string Base64Extension(std::string_view stored) {
  const std::vector<std::string> patterns = Base64Patterns(stored);
  if (patterns.empty()) return kBase64Extension;
  const std::string_view pattern = patterns.front();
  const std::size_t dot = pattern.rfind('.');
  if (dot == std::string_view::npos) return kBase64Extension;
  const std::string_view extension = pattern.substr(dot + 1);
  if (extension.empty() || extension.find_first_of("*?[]/\\") != std::string_view::npos)
    return kBase64Extension;
  return std::string(extension);
}

// The folder of the latest file chosen in an open dialog; empty before the first.
std::string& LatestOpenFolder() {
  static std::string folder;
  return folder;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string StartFolder(const std::string& stored, const std::string& fallback) {
  const std::string folder = ExpandHome(stored);
  return IsFolder(folder) ? folder : fallback;
}

std::string LastOpenFolder() {
  return IsFolder(LatestOpenFolder()) ? LatestOpenFolder() : HomeFolder();
}

void NoteOpenedFile(const std::string& path) {
  LatestOpenFolder() = FolderOf(path);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == 0) return "/";
  std::string folder;
  if (slash != std::string::npos) folder = path.substr(0, slash);
  if (folder.empty() || folder[0] != '/') {
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr) return folder.empty() ? "." : folder;
    folder = folder.empty() ? std::string(here) : std::string(here) + "/" + folder;
  }
  return folder;
}

DialogSettings ReadDialogSettings() {
  DialogSettings settings;
  settings.Base64Description = kestravo::UserText("B64Frame", kBase64Description);
  B64Settings record;
  if (SettingsProfile(kProfileName).Read(record) == SettingsProfile::TRead::Read) {
    settings.Base64Pattern = FieldText(record.Extension);
    settings.Base64Names = Base64Patterns(settings.Base64Pattern);
    std::string shown;
    for (const std::string& pattern : settings.Base64Names)
      shown += (shown.empty() ? "" : ";") + pattern;
    settings.Base64Description =
        kestravo::FillIn(kestravo::UserText("B64Frame", "Base 64 Files (%1)"), {shown});
    settings.Base64Dir = FieldText(record.Base64Dir);
    settings.BinaryDir = FieldText(record.BinaryDir);
  }
  return settings;
}

SaveName OfferSaveName(Conversion conversion, const std::string& inputPath,
                       const DialogSettings& settings) {
  SaveName offer;
  const PathParts parts = SplitPath(inputPath);
  if (conversion == Conversion::Decode) {
    // A uuencode -m text names its file: that name is offered, made safe.
    const kestravo::wrappers::DecodedText decoded =
        DecodedStart(ReadFileStart(inputPath, kHeadText).Bytes);
    offer.Extension = DecodedSuffix(decoded);
    const std::string& named = decoded.What.SuggestedName;
    if (!named.empty() && named != parts.BaseName + parts.Extension) {
      offer.Name = named;
      return offer;
    }
  } else {
    offer.Extension = Base64Extension(settings.Base64Pattern);
  }
  // A name such as ".profile" has no base name before its only "."; the whole name stands in.
  const std::string stem = parts.BaseName.empty() ? parts.Extension : parts.BaseName;
  offer.Name = offer.Extension.empty() ? stem : stem + "." + offer.Extension;
  if (offer.Name == parts.BaseName + parts.Extension) offer.Name.clear();
  return offer;
}

namespace {

// The save dialog of the conversion's direction, listing the files named `stem`.*, with `offer`
// in its name field; it starts in the stored directory of the output's kind, else in `fallback`.
std::optional<std::string> AskInSaveDialog(TWindow& owner, Conversion conversion,
                                           const std::string& stem, const SaveName& offer,
                                           const std::string& fallback) {
  const DialogSettings settings = ReadDialogSettings();
  const bool decode = conversion == Conversion::Decode;
  const std::string folder =
      StartFolder(decode ? settings.BinaryDir : settings.Base64Dir, fallback);
  TOpenSaveDialog::TData save(
      0, kestravo::UserText("B64Frame", decode ? kBinaryDescription : kBase64Description),
      {stem + ".*"}, folder, offer.Extension);
  save.FileName = offer.Name;
  if (TFileSaveDialog(&owner, save).Execute() != IDOK) return std::nullopt;
  return save.FileName;
}

} // namespace

std::optional<std::string> AskForOutput(TWindow& owner, Conversion conversion,
                                        const std::string& inputPath) {
  const SaveName offer = OfferSaveName(conversion, inputPath, ReadDialogSettings());
  return AskInSaveDialog(owner, conversion, SplitPath(inputPath).BaseName, offer,
                         FolderOf(inputPath));
}

std::optional<std::string> AskForInput(TWindow& owner, const std::string& description,
                                       const std::vector<std::string>& patterns,
                                       const std::string& directory) {
  TOpenSaveDialog::TData open(TOpenSaveDialog::TData::FileMustExist, description, patterns,
                              StartFolder(directory, LastOpenFolder()), kOpenExtension);
  if (TFileOpenDialog(&owner, open).Execute() != IDOK) return std::nullopt;
  NoteOpenedFile(open.FileName);
  return open.FileName;
}

// The stored extension plays no part here: the input is any binary file.
std::optional<std::string> AskForEncodeInput(TWindow& owner) {
  return AskForInput(owner, kestravo::UserText("B64Frame", kBinaryDescription), {"*.*"},
                     ReadDialogSettings().BinaryDir);
}

// Only a regular file's start is read: reading a pipe or a device here would take bytes away
// from the job or wait for them.
std::string DecodedContentSuffix(const std::string& path) {
  return DecodedSuffix(DecodedStart(ReadFileStart(path, kHeadText).Bytes));
}

std::string DecodedTextSuffix(std::string_view text) {
  return DecodedSuffix(DecodedStart(text));
}

std::optional<std::string> AskForPastedOutput(TWindow& owner, const std::string& suffix) {
  const SaveName offer{suffix.empty() ? kPastedName : kPastedName + ("." + suffix), suffix};
  return AskInSaveDialog(owner, Conversion::Decode, kPastedName, offer, LastOpenFolder());
}

std::optional<std::string> AskForPastedTextFile(TWindow& owner) {
  const std::string extension = Base64Extension(ReadDialogSettings().Base64Pattern);
  const SaveName offer{kPastedName + ("." + extension), extension};
  return AskInSaveDialog(owner, Conversion::Encode, kPastedName, offer, LastOpenFolder());
}
