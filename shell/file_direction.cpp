#include "shell/file_direction.h"

#include "codec/data_uri.h"
#include "codec/kernels/kernel.h"
#include "codec/wrappers/wrappers.h"
#include "platform/files/input_file.h"
#include "settings/b64settings.h"

#include <fnmatch.h>

#include <cerrno>

namespace {

// A pattern that any name matches says nothing about the file.
bool MatchesEverything(std::string_view pattern) {
  // "*.*" has no other character and counts as matching everything, while "*.b64" stops the search
  // at its "b". An empty pattern counts too, and so is passed over.
  return pattern.find_first_not_of("*?.") == std::string_view::npos;
}

bool NameMatches(std::string_view fileName, std::string_view base64Pattern) {
  const std::string name(fileName);
  for (const std::string& pattern : Base64Patterns(base64Pattern)) {
    if (!MatchesEverything(pattern) && fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
      return true;
  }
  return false;
}

} // namespace

bool IsBase64Text(std::string_view head, bool wholeFile, Blanks blanks) {
  std::size_t groupBytes = 0; // symbols and "=" together
  // One foreign byte settles the answer, so binary data is usually refused within a few bytes.
  for (const char byte : head) {
    const auto c = static_cast<unsigned char>(byte);
    if (kestravo::kernels::kStandardAlphabet.IsSymbol(c) || c == '=') {
      ++groupBytes;
    } else if (c != '\r' && c != '\n' &&
               (blanks == Blanks::Refused || (c != ' ' && c != '\t'))) {
      return false;
    }
  }
  if (groupBytes < 4) return false;
  // A head cut from a longer file may end inside a group: 4096 bytes of 76-symbol lines ending in
  // "\n" hold 53 line ends and 4043 symbols, which leaves 3 over. Only a whole file must divide
  // evenly.
  return !wholeFile || groupBytes % 4 == 0;
}

Conversion ChooseDirection(std::string_view fileName, std::string_view base64Pattern,
                           std::string_view head, bool wholeFile) {
  if (NameMatches(fileName, base64Pattern) || IsBase64Text(head, wholeFile) ||
      ReadDataUriHeader(head, wholeFile).Found == DataUriHeader::Kind::Base64)
    return Conversion::Decode;
  // PEM blocks and uuencode -m texts are decoded too, whatever text stands around them.
  const kestravo::wrappers::Container kind = kestravo::wrappers::LookAtStart(head, wholeFile).Kind;
  if (kind == kestravo::wrappers::Container::Pem || kind == kestravo::wrappers::Container::Uuencode)
    return Conversion::Decode;
  return Conversion::Encode;
}

bool ChooseDirectionOf(const std::string& path, std::string_view base64Pattern,
                       Conversion& direction, int& error) {
  // Only a regular file's start is read; a pipe's or a device's bytes are the conversion's.
  const FileStart start = ReadFileStart(path, kFileHeadSize);
  if (start.Result == FileStartResult::Failed || start.Result == FileStartResult::Directory) {
    error = start.Result == FileStartResult::Directory ? EISDIR : start.Error;
    return false;
  }
  const std::size_t slash = path.rfind('/');
  const std::string_view name =
      std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  direction = ChooseDirection(name, base64Pattern, start.Bytes, start.Whole);
  return true;
}

int InputOpenError(const std::string& path) {
  const FileStart start = ReadFileStart(path, 0);
  if (start.Result == FileStartResult::Directory) return EISDIR;
  return start.Result == FileStartResult::Failed ? start.Error : 0;
}
