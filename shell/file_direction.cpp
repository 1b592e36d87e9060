#include "shell/file_direction.h"

#include "codec/kernels/kernel.h"
#include "platform/posix/input_file.h"
#include "platform/posix/syscalls.h"
#include "settings/b64settings.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cerrno>

namespace {

// A pattern that any name matches says nothing about the file.
bool MatchesEverything(std::string_view pattern) {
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

bool IsBase64Text(std::string_view head, bool wholeFile) {
  std::size_t groupBytes = 0; // symbols and "=" together
  for (const char byte : head) {
    const auto c = static_cast<unsigned char>(byte);
    if (kestravo::kernels::kStandardAlphabet.IsSymbol(c) || c == '=') {
      ++groupBytes;
    } else if (c != '\r' && c != '\n') {
      return false;
    }
  }
  if (groupBytes < 4) return false;
  return !wholeFile || groupBytes % 4 == 0;
}

Conversion ChooseDirection(std::string_view fileName, std::string_view base64Pattern,
                           std::string_view head, bool wholeFile) {
  if (NameMatches(fileName, base64Pattern) || IsBase64Text(head, wholeFile))
    return Conversion::Decode;
  return Conversion::Encode;
}

bool ChooseDirectionOf(const std::string& path, std::string_view base64Pattern,
                       Conversion& direction, int& error) {
  // The path is looked at before anything is opened: opening a named pipe for reading, even for
  // a moment, would let a writer that waits for the job's reader write into nothing and go.
  struct stat info;
  if (kestravo::sys::FstatAt(AT_FDCWD, path.c_str(), &info, 0) != 0) {
    error = errno;
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
    return false;
  }
  std::string head;
  bool wholeFile = false;
  // Only a regular file's start is read; a pipe's or a device's bytes are the conversion's.
  if (S_ISREG(info.st_mode)) {
    TFile file;
    if (!file.Open(path.c_str())) {
      error = file.Error();
      return false;
    }
    head.resize(kFileHeadSize);
    std::size_t got = 0;
    while (got < head.size()) {
      const int64_t count = file.Read(head.data() + got, head.size() - got);
      if (count < 0) {
        error = file.Error();
        return false;
      }
      if (count == 0) {
        wholeFile = true;
        break;
      }
      got += static_cast<std::size_t>(count);
    }
    head.resize(got);
  }
  const std::size_t slash = path.rfind('/');
  const std::string_view name =
      std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  direction = ChooseDirection(name, base64Pattern, head, wholeFile);
  return true;
}
