#include "shell/one_line_base64.h"

#include "codec/b64file.h"
#include "platform/files/input_file.h"
#include "platform/posix/syscalls.h"
#include "platform/text/user_text.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>

namespace {

std::string CannotEncode(const std::string& path, int error) {
  return kestravo::FillIn(kestravo::UserText("B64Frame", "Cannot encode %1: %2"),
                          {path, std::strerror(error)});
}

} // namespace

bool OneLineBase64(const std::string& path, const std::string& prefix, std::uint64_t limit,
                   std::string& text, std::string& failure) {
  B64File codec(path.c_str());
  if (codec.InputSize() != ~std::uint64_t{0} && codec.InputSize() > limit) {
    failure = CannotEncode(path, EFBIG);
    return false;
  }
  const int fd = memfd_create("kestravo-one-line", MFD_CLOEXEC);
  if (fd < 0) {
    failure = CannotEncode(path, errno);
    return false;
  }
  TFile encoded;
  encoded.Attach(fd, TFile::Ownership::Owned);
  B64File::Options options;
  options.LineLength = 0;
  options.Prefix = prefix;
  codec.SetOptions(options);
  if (codec.Encode(fd, "the clipboard") != B64File::Outcome::Done) {
    failure = codec.FailureText();
    return false;
  }
  const off_t size = kestravo::sys::Seek(fd, 0, SEEK_END);
  if (size < 0 || kestravo::sys::Seek(fd, 0, SEEK_SET) != 0) {
    failure = CannotEncode(path, errno);
    return false;
  }
  text.resize(static_cast<std::size_t>(size));
  std::size_t filled = 0;
  while (filled < text.size()) {
    const int64_t got = encoded.Read(text.data() + filled, text.size() - filled);
    if (got <= 0) {
      failure = CannotEncode(path, got < 0 ? encoded.Error() : EIO);
      return false;
    }
    filled += static_cast<std::size_t>(got);
  }
  return true;
}
