#include "shell/pasted_file.h"

#include "platform/posix/syscalls.h"
#include "platform/text/user_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kFileName[] = "pasted.b64";

// A folder where no other user can rename the text's folder away and put one of their own in its
// place: one that only its owner (the user, or root) may write, or one with the sticky bit, as
// /tmp has.
bool SafePlace(const char* path) {
  struct stat info;
  if (kestravo::sys::FstatAt(AT_FDCWD, path, &info, 0) != 0 || !S_ISDIR(info.st_mode)) return false;
  if (info.st_uid != geteuid() && info.st_uid != 0) return false;
  return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (info.st_mode & S_ISVTX) != 0;
}

std::string TemporaryPlace() {
  for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* value = std::getenv(variable);
    if (value && *value == '/' && SafePlace(value)) return value;
  }
  return "/tmp";
}

} // namespace

PastedFile::PastedFile(std::string_view text) {
  const std::string place = TemporaryPlace();
  std::string pattern = place + "/kestravo-XXXXXX";
  // mkdtemp makes the directory with no bits for the group or others.
  if (!mkdtemp(pattern.data())) {
    FailureText =
        kestravo::FillIn(kestravo::UserText("B64Frame", "Cannot make a temporary folder in %1: %2"),
                         {place, std::strerror(errno)});
    return;
  }
  Directory = pattern;
  const std::string path = Directory + "/" + kFileName;
  const int fd = kestravo::sys::Open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW |
                                                       O_CLOEXEC, 0600);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    if (kestravo::sys::WriteAll(fd, text.data(), text.size()) != 0) error = errno;
    if (kestravo::sys::Close(fd) != 0 && error == 0) error = errno;
    // The name exists from the open on; it is removed with the directory.
    FilePath = path;
  }
  if (error != 0) {
    FailureText =
        kestravo::FillIn(kestravo::UserText("B64Frame", "Cannot write a temporary file in %1: %2"),
                         {place, std::strerror(error)});
    if (!FilePath.empty()) kestravo::sys::UnlinkAt(AT_FDCWD, FilePath.c_str(), 0);
    FilePath.clear();
  }
}

PastedFile::~PastedFile() {
  if (!FilePath.empty()) kestravo::sys::UnlinkAt(AT_FDCWD, FilePath.c_str(), 0);
  if (!Directory.empty()) kestravo::sys::UnlinkAt(AT_FDCWD, Directory.c_str(), AT_REMOVEDIR);
}
