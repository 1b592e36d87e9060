#include "shell/pasted_file.h"

#include "platform/files/temporary_names.h"
#include "platform/posix/syscalls.h"
#include "platform/text/user_text.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kFileName[] = "pasted.b64";
constexpr char kNameSymbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Names tried before the folder is given up as impossible to make.
constexpr int kNameTries = 100;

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

// "kestravo-" and six random letters and digits, as mkdtemp names its folders.
std::string RandomFolderName() {
  unsigned char random[6] = {};
  if (getrandom(random, sizeof random, 0) != sizeof random) {
    for (unsigned char& byte : random)
      byte = static_cast<unsigned char>(std::rand());
  }
  std::string name = "kestravo-";
  for (const unsigned char byte : random)
    name += kNameSymbols[byte % (sizeof kNameSymbols - 1)];
  return name;
}

} // namespace

// The name is noted before the folder is made, so that no moment is left in which a signal
// would find a folder it does not know of.
bool PastedFile::MakeFolder(const std::string& place) {
  PrepareForTemporaryNames();
  PlaceFd = kestravo::sys::Open(place.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (PlaceFd < 0) return false;
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const std::string name = RandomFolderName();
    FolderSlot = RememberTemporaryFolder(PlaceFd, name);
    // Only the user may enter it.
    if (::mkdirat(PlaceFd, name.c_str(), 0700) == 0) {
      FolderName = name;
      FolderFd = kestravo::sys::OpenAt(PlaceFd, name.c_str(),
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      return FolderFd >= 0;
    }
    const int error = errno;
    ForgetTemporaryName(FolderSlot);
    FolderSlot = -1;
    if (error != EEXIST) {
      errno = error;
      return false;
    }
  }
  errno = EEXIST;
  return false;
}

PastedFile::PastedFile(std::string_view text) {
  const std::string place = TemporaryPlace();
  if (!MakeFolder(place)) {
    FailureText =
        kestravo::FillIn(kestravo::UserText("B64Frame", "Cannot make a temporary folder in %1: %2"),
                         {place, std::strerror(errno)});
    return;
  }
  FileSlot = RememberTemporaryName(FolderFd, kFileName);
  const int fd = kestravo::sys::OpenAt(FolderFd, kFileName,
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    if (kestravo::sys::WriteAll(fd, text.data(), text.size()) != 0) error = errno;
    if (kestravo::sys::Close(fd) != 0 && error == 0) error = errno;
    // The name exists from the open on; it is removed with the directory.
    FilePath = place + "/" + FolderName + "/" + kFileName;
  }
  if (error != 0) {
    FailureText =
        kestravo::FillIn(kestravo::UserText("B64Frame", "Cannot write a temporary file in %1: %2"),
                         {place, std::strerror(error)});
    if (!FilePath.empty()) kestravo::sys::UnlinkAt(FolderFd, kFileName, 0);
    FilePath.clear();
  }
}

// Each name is forgotten only once it is gone, so a signal meanwhile still removes it.
PastedFile::~PastedFile() {
  if (FolderFd >= 0) {
    kestravo::sys::UnlinkAt(FolderFd, kFileName, 0);
    ForgetTemporaryName(FileSlot);
    kestravo::sys::Close(FolderFd);
  }
  if (!FolderName.empty()) kestravo::sys::UnlinkAt(PlaceFd, FolderName.c_str(), AT_REMOVEDIR);
  ForgetTemporaryName(FolderSlot);
  if (PlaceFd >= 0) kestravo::sys::Close(PlaceFd);
}
