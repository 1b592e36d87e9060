#include "shell/save_names.h"

#include "codec/b64file.h"
#include "platform/posix/syscalls.h"
#include "platform/widgets/content_type.h"
#include "platform/widgets/event_table.h"
#include "platform/widgets/file_dialog.h"
#include "settings/settings_profile.h"
#include "shell/path_parts.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kBinaryDescription = "Binary Output Files (*.*)";
constexpr const char* kBase64Description = "Base 64 Files (*.*)";
constexpr const char* kBase64Extension = "b64";
constexpr const char* kPastedName = "pasted";
// Text enough for every content kind that the MIME database tells by the bytes near the start
// (an ISO 9660 image shows at byte 32769 of its content).
constexpr std::size_t kHeadText = 64 * 1024;

// A descriptor that is closed when it goes out of scope.
class Descriptor {
public:
  explicit Descriptor(int fd) : Fd(fd) {}
  ~Descriptor() {
    if (Fd >= 0) kestravo::sys::Close(Fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return Fd; }

private:
  int Fd;
};

// Up to kHeadText bytes from the start of a regular file; nothing for anything else, since
// reading a pipe or a device here would take bytes away from the job or wait for them.
// The path is looked at before it is opened: opening a named pipe for reading, even for a
// moment, would let a writer waiting for the job's reader start writing into nothing.
std::vector<std::uint8_t> ReadHead(const std::string& path) {
  struct stat info;
  if (kestravo::sys::FstatAt(AT_FDCWD, path.c_str(), &info, 0) != 0 || !S_ISREG(info.st_mode))
    return {};
  TFile input;
  if (!input.Open(path.c_str())) return {};
  if (kestravo::sys::Fstat(input.Handle(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  std::vector<std::uint8_t> head(kHeadText);
  std::size_t filled = 0;
  while (filled < head.size()) {
    const int64_t got = input.Read(head.data() + filled, head.size() - filled);
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  head.resize(filled);
  return head;
}

// The bytes that decoding the start of the input gives, by the codec itself, so that the text
// it takes is the text a job takes.
std::vector<std::uint8_t> DecodedHead(const std::string& path) {
  const std::vector<std::uint8_t> text = ReadHead(path);
  if (text.empty()) return {};
  Descriptor in(memfd_create("kestravo-head", MFD_CLOEXEC));
  Descriptor out(memfd_create("kestravo-head-decoded", MFD_CLOEXEC));
  if (in.Get() < 0 || out.Get() < 0) return {};
  if (kestravo::sys::WriteAll(in.Get(), text.data(), text.size()) != 0 ||
      kestravo::sys::Seek(in.Get(), 0, SEEK_SET) != 0)
    return {};
  const std::string name = "the start of " + path;
  B64File codec(in.Get(), name.c_str());
  if (codec.Decode(out.Get(), name.c_str()) != B64File::kDone) return {};
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
  const ssize_t got = pread(out.Get(), bytes.data(), bytes.size(), 0);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

// The extension of the stored pattern of Base64 files: "b64" for "*.b64", and for the first of
// several ("*.b64;*.txt"). A pattern without a plain extension ("*.*", "*", none) gives "b64".
std::string Base64Extension(std::string_view pattern) {
  pattern = pattern.substr(0, pattern.find(';'));
  const std::size_t dot = pattern.rfind('.');
  if (dot == std::string_view::npos) return kBase64Extension;
  const std::string_view extension = pattern.substr(dot + 1);
  if (extension.empty() || extension.find_first_of("*?[]/\\") != std::string_view::npos)
    return kBase64Extension;
  return std::string(extension);
}

} // namespace

DialogSettings ReadDialogSettings() {
  DialogSettings settings;
  B64Settings record;
  if (SettingsProfile(kProfileName).ReadSettings(record) == 0) {
    settings.Base64Pattern = FieldText(record.Extension);
    settings.Base64Filter =
        "Base 64 Files (" + settings.Base64Pattern + ")|" + settings.Base64Pattern;
    settings.Base64Dir = FieldText(record.Base64Dir);
    settings.BinaryDir = FieldText(record.BinaryDir);
  }
  return settings;
}

SaveName OfferSaveName(Conversion conversion, const std::string& inputPath,
                       const DialogSettings& settings) {
  SaveName offer;
  offer.Extension = conversion == Conversion::Encode ? Base64Extension(settings.Base64Pattern)
                                                     : DecodedContentSuffix(inputPath);
  const PathParts parts = SplitPath(inputPath);
  // A name such as ".profile" has no base name before its only "."; the whole name stands in.
  const std::string stem = parts.BaseName.empty() ? parts.Extension : parts.BaseName;
  offer.Name = offer.Extension.empty() ? stem : stem + "." + offer.Extension;
  if (offer.Name == parts.BaseName + parts.Extension) offer.Name.clear();
  return offer;
}

namespace {

// The save dialog of the conversion's direction, listing the files named `stem`.*, with `offer`.
std::optional<std::string> AskInSaveDialog(TWindow& owner, Conversion conversion,
                                           const std::string& stem, const SaveName& offer,
                                           const DialogSettings& settings) {
  const bool decode = conversion == Conversion::Decode;
  const std::string filter =
      std::string(decode ? kBinaryDescription : kBase64Description) + "|" + stem + ".*";
  TOpenSaveDialog::TData save(0, filter, decode ? settings.BinaryDir : settings.Base64Dir,
                              offer.Extension);
  save.FileName = offer.Name;
  if (TFileSaveDialog(&owner, save).Execute() != IDOK) return std::nullopt;
  return save.FileName;
}

} // namespace

std::optional<std::string> AskForOutput(TWindow& owner, Conversion conversion,
                                        const std::string& inputPath) {
  const DialogSettings settings = ReadDialogSettings();
  const SaveName offer = OfferSaveName(conversion, inputPath, settings);
  return AskInSaveDialog(owner, conversion, SplitPath(inputPath).BaseName, offer, settings);
}

std::string DecodedContentSuffix(const std::string& path) {
  return ContentSuffix(DecodedHead(path));
}

std::optional<std::string> AskForPastedOutput(TWindow& owner, const std::string& suffix) {
  const SaveName offer{suffix.empty() ? kPastedName : kPastedName + ("." + suffix), suffix};
  return AskInSaveDialog(owner, Conversion::Decode, kPastedName, offer, ReadDialogSettings());
}
