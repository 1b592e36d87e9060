#include "platform/files/proc_outputs.h"

#include "platform/files/output_file.h"
#include "platform/files/path_walk.h"
#include "platform/posix/syscalls.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <fcntl.h>
#include <string_view>

namespace sys = kestravo::sys;
namespace walk = kestravo::walk;

namespace kestravo::files {

namespace {

// Whether the descriptor is open on that file, of whatever type.
bool OpenOn(int fd, const struct stat& file) {
  struct stat info;
  return fd >= 0 && sys::Fstat(fd, &info) == 0 &&
         (info.st_mode & S_IFMT) == (file.st_mode & S_IFMT) && info.st_dev == file.st_dev &&
         info.st_ino == file.st_ino;
}

// The descriptor of this process that name in the directory stands for, when the directory is
// this process's own /proc/self/fd and the descriptor is still open on file; -1 otherwise.
int OwnDescriptor(int directoryFd, const std::string& name, const struct stat& file) {
  int fd = -1;
  const char* end = name.data() + name.size();
  const auto [last, error] = std::from_chars(name.data(), end, fd);
  if (error != std::errc() || last != end || fd < 0) return -1;
  struct stat directory;
  struct stat own;
  if (sys::Fstat(directoryFd, &directory) != 0 ||
      sys::FstatAt(AT_FDCWD, "/proc/self/fd", &own, 0) != 0 || directory.st_dev != own.st_dev ||
      directory.st_ino != own.st_ino)
    return -1;
  return OpenOn(fd, file) ? fd : -1;
}

// The name leads through /proc to a regular file that a process has open: moves directoryFd and
// name to the name that file has, and target to what it is there. False when it has no such name
// any more (removed or moved since it was opened, or out of this process's sight).
bool FindFileName(int& directoryFd, std::string& name, struct stat& target) {
  char link[PATH_MAX];
  const ssize_t size = sys::ReadLinkAt(directoryFd, name.c_str(), link, sizeof link);
  std::string directory;
  if (size > 0 && static_cast<size_t>(size) < sizeof link && link[0] == '/' &&
      walk::SplitDirectoryAndName(std::string_view(link, static_cast<size_t>(size)), directory,
                                  name)) {
    int links = 0;
    const int found = walk::OpenDirectory(AT_FDCWD, directory, links);
    if (found >= 0) {
      sys::Close(directoryFd);
      directoryFd = found;
      struct stat named;
      if (sys::FstatAt(directoryFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(named.st_mode) && named.st_dev == target.st_dev &&
          named.st_ino == target.st_ino) {
        target = named;
        return true;
      }
    }
  }
  return false;
}

ProcOutput Through(int fd) {
  return {ProcOutput::Way::Through, fd, 0};
}

ProcOutput Refused(int error) {
  return {ProcOutput::Way::Refused, -1, error};
}

} // namespace

bool SameFile(int fd, const struct stat& file) {
  return S_ISREG(file.st_mode) && OpenOn(fd, file);
}

ProcOutput ProcOutputOf(int& directoryFd, std::string& name, struct stat& target, int inputFd) {
  // One of this process's own descriptors that is open for writing is written through itself,
  // as "-" is, so that the place and the append mode the shell gave it hold (a file opened for
  // appending to that is also the input would grow as it is read). Any other regular file, one
  // the process holds only for reading ("<") among them, is replaced under the name it has, as
  // any output is: writing into it would change it before the conversion has succeeded.
  if (S_ISREG(target.st_mode)) {
    const int own = OwnDescriptor(directoryFd, name, target);
    const int flags = own >= 0 ? sys::StatusFlags(own) : -1;
    const bool writable = flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
    const bool input = SameFile(inputFd, target);
    if (writable && input && (flags & O_APPEND) != 0) return Refused(TOutputFile::kSameFileAsInput);
    if (writable && !input) return Through(own);
    if (!FindFileName(directoryFd, name, target))
      return Refused(input ? TOutputFile::kSameFileAsInput : EBADF);
  }
  // A socket cannot be opened by its name: one of this process's own, such as standard output on
  // a socket that the caller gave it, is written through itself, as "-" is.
  if (S_ISSOCK(target.st_mode)) {
    const int own = OwnDescriptor(directoryFd, name, target);
    return own < 0 ? Refused(ENXIO) : Through(own);
  }
  // A pipe that this process holds only for reading ("<", or the reading end of "|") is its way
  // in: writing into it would feed the conversion its own output, or hand it to whoever reads
  // that pipe next.
  if (S_ISFIFO(target.st_mode)) {
    const int own = OwnDescriptor(directoryFd, name, target);
    if (own >= 0 && (sys::StatusFlags(own) & O_ACCMODE) == O_RDONLY) return Refused(EBADF);
  }
  return {};
}

} // namespace kestravo::files
