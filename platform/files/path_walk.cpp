#include "platform/files/path_walk.h"

#include "platform/posix/syscalls.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace kestravo::walk {

namespace {

// Counts one more link followed; false with ELOOP when that is more than the system follows.
bool CountLink(int& links) {
  if (++links <= kMostLinks) return true;
  errno = ELOOP;
  return false;
}

// How the walk below opens each directory on the way: only to name what lies in it.
constexpr int kWalk = O_PATH | O_DIRECTORY | O_CLOEXEC;

// The directories above a directory looked at before giving up: a path has at most PATH_MAX / 2.
constexpr size_t kMostDepth = PATH_MAX / 2;

// Closes fd and leaves errno as it was.
void CloseKeepingErrno(int fd) {
  const int saved = errno;
  sys::Close(fd);
  errno = saved;
}

// The walk below has met something other than a directory as part, in the directory at, and
// holds it open as entry. A link there is followed where MayFollowLink allows: rest, from next
// on, then goes on from the link's target, and the result is the directory to go on from. -1 with
// errno otherwise.
int FollowPart(int at, const std::string& part, int entry, std::string& rest, size_t& next,
               int& links) {
  struct stat info;
  if (sys::Fstat(entry, &info) != 0) return -1;
  if (!S_ISLNK(info.st_mode)) {
    errno = ENOTDIR;
    return -1;
  }
  if (!MayFollowLink(at, info.st_uid)) {
    errno = EACCES;
    return -1;
  }
  if (!CountLink(links)) return -1;
  // The links of /proc lead to open files, not to names: the system follows them.
  if (OnProcFileSystem(at)) return sys::OpenAt(at, part.c_str(), kWalk);
  char target[PATH_MAX];
  const ssize_t size = sys::ReadLinkAt(entry, "", target, sizeof target);
  if (size < 0) return -1;
  if (size == 0 || static_cast<size_t>(size) == sizeof target) {
    errno = size == 0 ? ENOENT : ENAMETOOLONG;
    return -1;
  }
  rest.replace(0, next, target, static_cast<size_t>(size));
  next = 0;
  return target[0] == '/' ? sys::Open("/", kWalk) : sys::OpenAt(at, ".", kWalk);
}

// Opens the directory that path names, from the directory from (or "/" for an absolute path), one
// part at a time, so that every symbolic link on the way is seen and followed only where
// MayFollowLink allows: the system would follow any of them. A link's target goes on from the
// directory that holds the link, or from "/", and ".." goes up from wherever the walk stands, as
// the system does it. Adds the links followed to links. The descriptor can only name files for
// the *at calls; -1 with errno when the directory cannot be reached.
int OpenPathDirectory(int from, std::string_view path, int& links) {
  int at = path.starts_with('/') ? sys::Open("/", kWalk) : sys::OpenAt(from, ".", kWalk);
  std::string rest(path);
  size_t next = 0;
  while (at >= 0) {
    while (next < rest.size() && rest[next] == '/')
      ++next;
    if (next == rest.size()) return at;
    const size_t end = std::min(rest.find('/', next), rest.size());
    const std::string part = rest.substr(next, end - next);
    next = end;
    if (part == ".") continue;
    // A directory opens at once, crossing into whatever is mounted on it; ".." is never a link,
    // the system goes up from the directory itself.
    int reached = sys::OpenAt(at, part.c_str(), kWalk | O_NOFOLLOW);
    if (reached < 0 && errno == ENOTDIR) {
      const int entry = sys::OpenAt(at, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
      if (entry >= 0) {
        reached = FollowPart(at, part, entry, rest, next, links);
        CloseKeepingErrno(entry);
      }
    }
    CloseKeepingErrno(at);
    at = reached;
  }
  return -1;
}

} // namespace

bool SplitDirectoryAndName(std::string_view path, std::string& directory, std::string& name) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) {
    directory.assign(1, '.');
    name.assign(path);
  } else {
    directory.assign(slash == 0 ? path.substr(0, 1) : path.substr(0, slash));
    name.assign(path.substr(slash + 1));
  }
  return !name.empty() && name != "." && name != "..";
}

bool OthersMayChange(int directoryFd) {
  // The chain of directories from this one up to "/", each held open so that what is looked at
  // is what was reached.
  struct stat top;
  if (sys::FstatAt(AT_FDCWD, "/", &top, 0) != 0) return true;
  std::vector<struct stat> chain;
  bool atTop = false;
  int at = sys::OpenAt(directoryFd, ".", kWalk);
  while (at >= 0 && chain.size() < kMostDepth) {
    struct stat info;
    if (sys::Fstat(at, &info) != 0) break;
    // ".." of the root of this process's view of the file system is that root again.
    atTop =
        !chain.empty() && chain.back().st_dev == info.st_dev && chain.back().st_ino == info.st_ino;
    if (atTop) break;
    chain.push_back(info);
    atTop = info.st_dev == top.st_dev && info.st_ino == top.st_ino;
    if (atTop) break;
    const int parent = sys::OpenAt(at, "..", kWalk);
    CloseKeepingErrno(at);
    at = parent;
  }
  if (at >= 0) CloseKeepingErrno(at);
  // A chain not seen up to its top, too deep or with a step that failed, could pass through a
  // directory that others may write: it says nothing for the directory.
  if (!atTop) return true;
  // From "/" down: a directory is another's to change when a group or others may write it, or
  // when another user owns it and it stands in one that is another's to change.
  bool others = false;
  for (auto directory = chain.rbegin(); directory != chain.rend(); ++directory) {
    const bool writable = (directory->st_mode & (S_IWGRP | S_IWOTH)) != 0;
    const bool owned = directory->st_uid == geteuid() || directory->st_uid == 0;
    others = writable || (!owned && others);
  }
  return others;
}

bool MayFollowLink(int directoryFd, uid_t linkOwner) {
  return linkOwner == geteuid() || linkOwner == 0 || !OthersMayChange(directoryFd);
}

bool MayWriteExisting(int directoryFd, const struct stat& file) {
  if (!S_ISREG(file.st_mode) && !S_ISFIFO(file.st_mode)) return true;
  return file.st_uid == geteuid() || file.st_uid == 0 || !OthersMayChange(directoryFd);
}

bool OnProcFileSystem(int directoryFd) {
  struct statfs info;
  return sys::Fstatfs(directoryFd, &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

int OpenDirectory(int from, std::string_view path, int& links) {
  const int walked = OpenPathDirectory(from, path, links);
  if (walked < 0) return -1;
  const int opened = sys::OpenAt(walked, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  CloseKeepingErrno(walked);
  return opened;
}

bool FollowNameLinks(int& directoryFd, std::string& name, int& links) {
  for (;;) {
    // The links of /proc lead to open files, not to names.
    if (OnProcFileSystem(directoryFd)) return true;
    struct stat info;
    if (sys::FstatAt(directoryFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
      return errno == ENOENT;
    if (!S_ISLNK(info.st_mode)) return true;
    if (!MayFollowLink(directoryFd, info.st_uid)) {
      errno = EACCES;
      return false;
    }
    if (!CountLink(links)) return false;
    char target[PATH_MAX];
    const ssize_t size = sys::ReadLinkAt(directoryFd, name.c_str(), target, sizeof target);
    if (size < 0) return false;
    if (static_cast<size_t>(size) == sizeof target) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::string directory;
    if (!SplitDirectoryAndName(std::string_view(target, static_cast<size_t>(size)), directory,
                               name)) {
      errno = EISDIR;
      return false;
    }
    // A relative target counts from the link's own directory.
    const int next = OpenDirectory(directoryFd, directory, links);
    if (next < 0) return false;
    sys::Close(directoryFd);
    directoryFd = next;
  }
}

} // namespace kestravo::walk
