#include "shell/one_line_base64.h"

#include "codec/b64file.h"
#include "platform/posix/file.h"
#include "platform/posix/syscalls.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

std::string CannotEncode(const std::string& path, int error) {
  return "Cannot encode " + path + ": " + std::strerror(error);
}

// Appends `bytes` to `text` without their line ends.
void AppendSymbols(const char* bytes, std::size_t count, std::string& text) {
  const char* end = bytes + count;
  while (bytes < end) {
    const char* lineEnd = std::find_if(bytes, end, [](char c) { return c == '\r' || c == '\n'; });
    text.append(bytes, lineEnd);
    bytes = std::find_if(lineEnd, end, [](char c) { return c != '\r' && c != '\n'; });
  }
}

} // namespace

bool AppendOneLineBase64(const std::string& path, std::uint64_t limit, std::string& text,
                         std::string& failure) {
  B64File codec(path.c_str());
  if (codec.InputSize != ~std::uint64_t{0} && codec.InputSize > limit) {
    failure = path + " is too large: it holds more than " + std::to_string(limit) + " bytes";
    return false;
  }
  TFile encoded;
  const int fd = memfd_create("kestravo-one-line", MFD_CLOEXEC);
  if (fd < 0) {
    failure = CannotEncode(path, errno);
    return false;
  }
  encoded.Attach(fd, TFile::Ownership::Owned);
  if (codec.Encode(fd, "the clipboard") != B64File::kDone) {
    failure = codec.FailureText();
    return false;
  }
  if (kestravo::sys::Seek(fd, 0, SEEK_SET) != 0) {
    failure = CannotEncode(path, errno);
    return false;
  }
  const std::size_t start = text.size();
  // Each line of the encoder holds 76 symbols and then CR LF.
  if (codec.InputSize != ~std::uint64_t{0}) text.reserve(start + (codec.InputSize + 2) / 3 * 4);
  std::vector<char> block(1 << 20);
  for (;;) {
    const int64_t got = encoded.Read(block.data(), block.size());
    if (got < 0) {
      text.resize(start);
      failure = CannotEncode(path, encoded.Error());
      return false;
    }
    if (got == 0) return true;
    AppendSymbols(block.data(), static_cast<std::size_t>(got), text);
  }
}
