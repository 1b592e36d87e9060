#include "platform/posix/file.h"

#include "platform/posix/syscalls.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <linux/magic.h>
#include <string_view>
#include <unistd.h>

namespace sys = kestravo::sys;

// ---- TFile ----

TFile::~TFile() {
  Close();
}

bool TFile::Open(const char* path) {
  // Opening a named pipe for reading waits until a writer opens it, which could be never; the
  // thread that opens the file may be a window's, so only the reader waits.
  const int fd = sys::Open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    LastError = errno;
    return false;
  }
  // A directory opens for reading but has no bytes to give; say so now rather than at the first
  // read.
  struct stat info;
  const bool known = sys::Fstat(fd, &info) == 0;
  if (known && S_ISDIR(info.st_mode)) {
    sys::Close(fd);
    LastError = EISDIR;
    return false;
  }
  if (!known || !S_ISREG(info.st_mode)) {
    if (sys::SetBlocking(fd) != 0) {
      LastError = errno;
      sys::Close(fd);
      return false;
    }
  }
  Attach(fd, Ownership::Owned);
  AwaitWriter = known && S_ISFIFO(info.st_mode);
  return true;
}

void TFile::Attach(int fd, Ownership ownership) {
  Descriptor = fd;
  Owner = ownership;
  StartOffset = 0;
  AwaitWriter = false;
  struct stat info;
  if (sys::Fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    const off_t offset = sys::Seek(fd, 0, SEEK_CUR);
    if (offset > 0) StartOffset = offset;
  }
  sys::AdviseSequential(fd);
}

int64_t TFile::Read(void* buffer, size_t count) {
  // A pipe without a writer reads as its end, so the first read waits for the writer to come.
  if (AwaitWriter) {
    AwaitWriter = false;
    if (sys::WaitReadable(Descriptor) < 0) {
      LastError = errno;
      return -1;
    }
  }
  const ssize_t delivered = sys::Read(Descriptor, buffer, count);
  if (delivered < 0) LastError = errno;
  return delivered;
}

int64_t TFile::Length() const {
  struct stat info;
  if (Descriptor < 0 || sys::Fstat(Descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return info.st_size > StartOffset ? info.st_size - StartOffset : 0;
}

int TFile::Close() {
  if (Descriptor < 0) return 0;
  const int fd = Descriptor;
  Descriptor = -1;
  if (Owner == Ownership::Borrowed) return 1;
  if (sys::Close(fd) != 0) {
    LastError = errno;
    return 0;
  }
  return 1;
}

// ---- TOutputFile ----

namespace {

// A name for the new file while it is being written, unlikely to meet another: the target's
// name (shortened so the whole stays within NAME_MAX) behind a dot, and a suffix from the process
// id, a counter and the clock. Callers still create it exclusively and try again on EEXIST.
std::string TemporaryNameFor(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".%x%x%lx.tmp", static_cast<unsigned>(getpid()),
                counter.fetch_add(1, std::memory_order_relaxed),
                static_cast<unsigned long>(now.tv_nsec));
  std::string name(".");
  name.append(target, 0, 200);
  name.append(suffix);
  return name;
}

constexpr int kNameAttempts = 100;

// The hidden temporary files that may exist now, for RemoveTemporaryFiles. A slot is free, being
// filled or emptied, or in use; its directory and name are written before it is marked in use, so
// a signal handler that sees it in use finds them whole. A handler that meets a slot just being
// reused may at worst try a name that does not exist.
enum SlotState : int { kFree, kChanging, kInUse };
struct NamedTemporary {
  std::atomic<int> State{kFree};
  int DirectoryFd = -1;
  char Name[NAME_MAX + 1] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the slots");
constexpr int kTemporarySlots = 64;
NamedTemporary gTemporaries[kTemporarySlots];

// The slot that now names the file, -1 when every slot is taken (the file is then not removed
// on a signal, as before there were slots) or the name is too long for one.
int RememberTemporary(int directoryFd, const std::string& name) {
  if (name.size() > NAME_MAX) return -1;
  for (int index = 0; index < kTemporarySlots; ++index) {
    NamedTemporary& slot = gTemporaries[index];
    int expected = kFree;
    if (!slot.State.compare_exchange_strong(expected, kChanging, std::memory_order_acquire))
      continue;
    slot.DirectoryFd = directoryFd;
    name.copy(slot.Name, name.size());
    slot.Name[name.size()] = '\0';
    slot.State.store(kInUse, std::memory_order_release);
    return index;
  }
  return -1;
}

void ForgetSlot(int index) {
  if (index >= 0) gTemporaries[index].State.store(kFree, std::memory_order_release);
}

// Whether the system would let this user follow a link owned by linkOwner in the directory: in a
// sticky directory that everyone may write, another user may have planted the link, so only the
// user's own links and those of the directory's owner are followed there. The system applies the
// same rule only when it is configured to; this holds either way.
bool MayFollowLink(int directoryFd, uid_t linkOwner) {
  struct stat directory;
  if (sys::Fstat(directoryFd, &directory) != 0) return false;
  const bool shared = (directory.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
  return !shared || linkOwner == geteuid() || linkOwner == directory.st_uid;
}

// The links followed from an output path before giving up with ELOOP, as the system does.
constexpr int kMostLinks = 40;

// Splits a path into its directory ("." when it has none) and its last part; false when the last
// part names no file ("dir/", ".", "..").
bool SplitPath(std::string_view path, std::string& directory, std::string& name) {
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

// Whether the descriptor is open on that regular file.
bool SameFile(int fd, const struct stat& file) {
  struct stat info;
  return fd >= 0 && sys::Fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
         info.st_dev == file.st_dev && info.st_ino == file.st_ino;
}

bool OnProcFileSystem(int directoryFd) {
  struct statfs info;
  return sys::Fstatfs(directoryFd, &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// Counts one more link followed; false with ELOOP when that is more than the system follows.
bool CountLink(int& links) {
  if (++links <= kMostLinks) return true;
  errno = ELOOP;
  return false;
}

// How the walk below opens each directory on the way: only to name what lies in it.
constexpr int kWalk = O_PATH | O_DIRECTORY | O_CLOEXEC;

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

// Opens the directory that path names, as OpenPathDirectory does, for reading and writing its
// entries.
int OpenDirectory(int from, std::string_view path, int& links) {
  const int walked = OpenPathDirectory(from, path, links);
  if (walked < 0) return -1;
  const int opened = sys::OpenAt(walked, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  CloseKeepingErrno(walked);
  return opened;
}

} // namespace

void RemoveTemporaryFiles() noexcept {
  const int savedErrno = errno;
  for (NamedTemporary& slot : gTemporaries)
    if (slot.State.load(std::memory_order_acquire) == kInUse)
      ::unlinkat(slot.DirectoryFd, slot.Name, 0);
  errno = savedErrno;
}

TOutputFile::~TOutputFile() {
  if (Descriptor >= 0 || DirectoryFd >= 0) Abandon();
}

bool TOutputFile::Open(const char* path, int inputFd) {
  std::string directory;
  if (!SplitPath(path, directory, TargetName)) {
    LastError = EISDIR;
    return false;
  }

  int links = 0;
  DirectoryFd = OpenDirectory(AT_FDCWD, directory, links);
  if (DirectoryFd < 0) return Refuse();
  // Past FollowLinks the name is no link, except in /proc, whose links lead to open files, or
  // when one has been put there since: that one is followed only as any other would be.
  bool proc = false;
  struct stat target;
  int found = -1;
  do {
    if (!FollowLinks(links)) return Refuse();
    proc = OnProcFileSystem(DirectoryFd);
    found = sys::FstatAt(DirectoryFd, TargetName.c_str(), &target, proc ? 0 : AT_SYMLINK_NOFOLLOW);
  } while (found == 0 && S_ISLNK(target.st_mode));
  if (found == 0) {
    if (S_ISDIR(target.st_mode)) {
      errno = EISDIR;
      return Refuse();
    }
    // A name in /proc (/dev/stdout and /dev/fd/1 lead there) stands for a file that a process
    // has open, perhaps one without a name, such as a pipe: it is written into, as a shell's
    // redirection would, since no new file can be put in its place.
    if (S_ISREG(target.st_mode) && proc) {
      if (!SameFile(inputFd, target)) return WriteThrough(O_TRUNC);
      if (!FindInputsName(inputFd, target)) return Refuse();
    } else if (!S_ISREG(target.st_mode)) {
      return WriteThrough(proc ? 0 : O_NOFOLLOW);
    }
    // Replacing a file needs only the directory's permission, but a file the user may not write
    // is not ours to replace.
    if (sys::AccessAt(DirectoryFd, TargetName.c_str(), W_OK, AT_EACCESS) != 0) return Refuse();
    KeepMode = true;
    TargetMode = target.st_mode & 07777;
    TargetOwner = target.st_uid;
    TargetGroup = target.st_gid;
  } else if (errno != ENOENT) {
    return Refuse();
  }

  if (!OpenTemporary()) return Refuse();
  Replacing = true;
  OwnsDescriptor = true;
  if (KeepMode && !KeepOwner()) return Refuse();
  return true;
}

bool TOutputFile::WriteThrough(int flags) {
  Descriptor = sys::OpenAt(DirectoryFd, TargetName.c_str(), O_WRONLY | O_CLOEXEC | flags);
  if (Descriptor < 0) return Refuse();
  OwnsDescriptor = true;
  sys::Close(DirectoryFd);
  DirectoryFd = -1;
  return true;
}

// The output leads through /proc to the input file itself: moves DirectoryFd and TargetName to the
// name that file has, and target to what it is there. False with errno when it has no such name
// any more (removed or moved since it was opened, or out of this process's sight).
bool TOutputFile::FindInputsName(int inputFd, struct stat& target) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", inputFd);
  char name[PATH_MAX];
  const ssize_t size = sys::ReadLinkAt(AT_FDCWD, self, name, sizeof name);
  std::string directory;
  if (size > 0 && static_cast<size_t>(size) < sizeof name && name[0] == '/' &&
      SplitPath(std::string_view(name, static_cast<size_t>(size)), directory, TargetName)) {
    int links = 0;
    const int found = OpenDirectory(AT_FDCWD, directory, links);
    if (found >= 0) {
      sys::Close(DirectoryFd);
      DirectoryFd = found;
      struct stat named;
      if (sys::FstatAt(DirectoryFd, TargetName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
          SameFile(inputFd, named)) {
        target = named;
        return true;
      }
    }
  }
  errno = kSameFileAsInput;
  return false;
}

// Gives the new file the old one's owner, group and permission bits. A user who may not give the
// file away keeps it as their own; set-user-ID and set-group-ID bits then go, since they would
// lend the new owner's rights to whoever runs the file. Those bits come only at Close, once the
// file is whole: the system takes them away again on every write of a user who is not root.
bool TOutputFile::KeepOwner() {
  struct stat made;
  if (sys::Fstat(Descriptor, &made) != 0) return false;
  const bool ownerKept = made.st_uid == TargetOwner ||
                         sys::Fchown(Descriptor, TargetOwner, static_cast<gid_t>(-1)) == 0;
  const bool groupKept = made.st_gid == TargetGroup ||
                         sys::Fchown(Descriptor, static_cast<uid_t>(-1), TargetGroup) == 0;
  if (!ownerKept) TargetMode &= ~unsigned{S_ISUID | S_ISGID};
  if (!groupKept) TargetMode &= ~unsigned{S_ISGID};
  return sys::Fchmod(Descriptor, TargetMode & ~unsigned{S_ISUID | S_ISGID}) == 0;
}

// A symbolic link names the file to write, as it does for a shell's redirection: the file it
// points to is replaced, and the link stays. Leaves DirectoryFd and TargetName on that file, which
// need not exist yet; false with errno when the links cannot be followed.
bool TOutputFile::FollowLinks(int& links) {
  for (;;) {
    // The links of /proc lead to open files, not to names.
    if (OnProcFileSystem(DirectoryFd)) return true;
    struct stat info;
    if (sys::FstatAt(DirectoryFd, TargetName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
      return errno == ENOENT;
    if (!S_ISLNK(info.st_mode)) return true;
    if (!MayFollowLink(DirectoryFd, info.st_uid)) {
      errno = EACCES;
      return false;
    }
    if (!CountLink(links)) return false;
    char target[PATH_MAX];
    const ssize_t size = sys::ReadLinkAt(DirectoryFd, TargetName.c_str(), target, sizeof target);
    if (size < 0) return false;
    if (static_cast<size_t>(size) == sizeof target) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::string directory;
    if (!SplitPath(std::string_view(target, static_cast<size_t>(size)), directory, TargetName)) {
      errno = EISDIR;
      return false;
    }
    // A relative target counts from the link's own directory.
    const int next = OpenDirectory(DirectoryFd, directory, links);
    if (next < 0) return false;
    sys::Close(DirectoryFd);
    DirectoryFd = next;
  }
}

void TOutputFile::Attach(int fd) {
  Descriptor = fd;
  OwnsDescriptor = false;
  Replacing = false;
}

bool TOutputFile::OpenTemporary() {
  // An unnamed file vanishes by itself if the program dies before it is linked in.
  Descriptor = sys::OpenAt(DirectoryFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (Descriptor >= 0) {
    Unnamed = true;
    return true;
  }
  return CreateNamedTemporary();
}

bool TOutputFile::CreateNamedTemporary() {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = TemporaryNameFor(TargetName);
    // Known before it exists, so that no signal finds the file made and not yet known. The name
    // holds the process id: one that exists already is a leftover of this process.
    TemporarySlot = RememberTemporary(DirectoryFd, name);
    Descriptor =
        sys::OpenAt(DirectoryFd, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (Descriptor >= 0) {
      TemporaryName = std::move(name);
      return true;
    }
    ForgetTemporary();
    if (errno != EEXIST) return false;
  }
  return false;
}

bool TOutputFile::LinkTemporary() {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", Descriptor);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = TemporaryNameFor(TargetName);
    TemporarySlot = RememberTemporary(DirectoryFd, name);
    int linked = sys::LinkAt(AT_FDCWD, self, DirectoryFd, name.c_str(), AT_SYMLINK_FOLLOW);
    // Without /proc the descriptor itself can be linked, by a process allowed to.
    if (linked != 0 && errno == ENOENT)
      linked = sys::LinkAt(Descriptor, "", DirectoryFd, name.c_str(), AT_EMPTY_PATH);
    if (linked == 0) {
      TemporaryName = std::move(name);
      Unnamed = false;
      return true;
    }
    ForgetTemporary();
    if (errno != EEXIST) return false;
  }
  return false;
}

bool TOutputFile::Write(const void* buffer, size_t count) {
  if (sys::WriteAll(Descriptor, buffer, count) == 0) return true;
  LastError = errno;
  return false;
}

int TOutputFile::Close() {
  if (Descriptor < 0) return 0;
  if (!Replacing) {
    const int fd = Descriptor;
    Descriptor = -1;
    if (OwnsDescriptor && sys::Close(fd) != 0) return Fail();
    return 1;
  }
  if ((TargetMode & (S_ISUID | S_ISGID)) != 0 && sys::Fchmod(Descriptor, TargetMode) != 0)
    return Fail();
  if (sys::Fsync(Descriptor) != 0) return Fail();
  if (Unnamed && !LinkTemporary()) return Fail();
  const int fd = Descriptor;
  Descriptor = -1;
  if (sys::Close(fd) != 0) return Fail();
  if (sys::RenameAt(DirectoryFd, TemporaryName.c_str(), DirectoryFd, TargetName.c_str()) != 0)
    return Fail();
  TemporaryName.clear();
  // The new name is only durable once the directory is; a file system that cannot flush a
  // directory says EINVAL, and then there is nothing more to do.
  const bool durable = sys::Fsync(DirectoryFd) == 0 || errno == EINVAL;
  if (!durable) LastError = errno;
  Release();
  return durable ? 1 : 0;
}

int TOutputFile::Abandon() {
  int closed = 0;
  if (Descriptor >= 0) {
    closed = !OwnsDescriptor || sys::Close(Descriptor) == 0 ? 1 : 0;
    Descriptor = -1;
  }
  Release();
  return closed;
}

bool TOutputFile::Refuse() {
  Fail();
  return false;
}

// Records errno, then takes back whatever was begun. Returns 0, the result of a failed Close.
int TOutputFile::Fail() {
  LastError = errno;
  if (Descriptor >= 0 && OwnsDescriptor) sys::Close(Descriptor);
  Descriptor = -1;
  Release();
  return 0;
}

void TOutputFile::Release() {
  if (!TemporaryName.empty() && DirectoryFd >= 0)
    sys::UnlinkAt(DirectoryFd, TemporaryName.c_str(), 0);
  TemporaryName.clear();
  ForgetTemporary();
  if (DirectoryFd >= 0) sys::Close(DirectoryFd);
  DirectoryFd = -1;
  Unnamed = false;
}

void TOutputFile::ForgetTemporary() {
  const int savedErrno = errno;
  ForgetSlot(TemporarySlot);
  TemporarySlot = -1;
  errno = savedErrno;
}
