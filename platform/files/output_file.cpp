#include "platform/files/output_file.h"

#include "platform/files/access_lists.h"
#include "platform/files/extended_attributes.h"
#include "platform/files/path_walk.h"
#include "platform/files/proc_outputs.h"
#include "platform/files/temporary_names.h"
#include "platform/posix/syscalls.h"

#include <acl/libacl.h>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <ctime>
#include <linux/magic.h>
#include <string_view>
#include <sys/acl.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace files = kestravo::files;
namespace sys = kestravo::sys;
namespace walk = kestravo::walk;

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

// The mode of a file being written that no one else may open.
constexpr mode_t kPrivateMode = 0600;

// The process's umask, which only /proc tells without changing it (and so racing the other
// threads); a private one when /proc cannot be read.
mode_t CurrentUmask() {
  const int fd = sys::Open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 077;
  char text[4096];
  const ssize_t size = sys::Read(fd, text, sizeof text - 1);
  sys::Close(fd);
  if (size <= 0) return 077;
  const std::string_view status(text, static_cast<size_t>(size));
  constexpr std::string_view kField = "\nUmask:";
  const size_t at = status.find(kField);
  if (at == std::string_view::npos) return 077;
  size_t begin = at + kField.size();
  while (begin < status.size() && (status[begin] == ' ' || status[begin] == '\t'))
    ++begin;
  unsigned mask = 0;
  const auto [last, error] =
      std::from_chars(status.data() + begin, status.data() + status.size(), mask, 8);
  return error == std::errc() ? static_cast<mode_t>(mask & 0777) : 077;
}

// The permission bits the system gives a file made with mode 0666 in the directory: those of the
// directory's default access control list where it has one (the umask does not count then), else
// 0666 less the umask.
mode_t NewFileMode(int directoryFd) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", directoryFd);
  if (!kestravo::acl::MayHaveList(self, ACL_TYPE_DEFAULT)) return 0666 & ~CurrentUmask();
  const kestravo::acl::Calls* const acl = kestravo::acl::Library();
  acl_t defaults = acl != nullptr ? acl->GetFile(self, ACL_TYPE_DEFAULT) : nullptr;
  if (defaults == nullptr) return 0666 & ~CurrentUmask();
  mode_t owner = 0;
  mode_t group = 0;
  mode_t mask = 0;
  mode_t others = 0;
  bool masked = false;
  bool any = false;
  acl_entry_t entry;
  for (int which = ACL_FIRST_ENTRY; acl->GetEntry(defaults, which, &entry) == 1;
       which = ACL_NEXT_ENTRY) {
    any = true;
    acl_tag_t tag;
    acl_permset_t permissions;
    if (acl->GetTagType(entry, &tag) != 0 || acl->GetPermset(entry, &permissions) != 0) continue;
    const mode_t bits = (acl->GetPerm(permissions, ACL_READ) == 1 ? 4 : 0) |
                        (acl->GetPerm(permissions, ACL_WRITE) == 1 ? 2 : 0) |
                        (acl->GetPerm(permissions, ACL_EXECUTE) == 1 ? 1 : 0);
    if (tag == ACL_USER_OBJ) owner = bits;
    if (tag == ACL_GROUP_OBJ) group = bits;
    if (tag == ACL_MASK) {
      mask = bits;
      masked = true;
    }
    if (tag == ACL_OTHER) others = bits;
  }
  acl->Free(defaults);
  if (!any) return 0666 & ~CurrentUmask();
  return ((owner << 6) | ((masked ? mask : group) << 3) | others) & 0666;
}

} // namespace

TOutputFile::~TOutputFile() {
  if (Descriptor >= 0 || DirectoryFd >= 0) Abandon();
}

bool TOutputFile::Open(const char* path, int inputFd, Existing existing) {
  NewOnly = existing == Existing::Keep;
  std::string directory;
  if (!walk::SplitDirectoryAndName(path, directory, TargetName)) {
    // An empty name names no file, as the system says for it; "dir/", "." or ".." a directory.
    LastError = path[0] == '\0' ? ENOENT : EISDIR;
    return false;
  }

  int links = 0;
  DirectoryFd = walk::OpenDirectory(AT_FDCWD, directory, links);
  if (DirectoryFd < 0) return Refuse();
  struct stat target;
  if (NewOnly) {
    if (sys::FstatAt(DirectoryFd, TargetName.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0) {
      errno = EEXIST;
      return Refuse();
    }
    if (errno != ENOENT) return Refuse();
  }
  // Past FollowNameLinks the name is no link, except in /proc, whose links lead to open files, or
  // when one has been put there since: that one is followed only as any other would be.
  bool proc = false;
  int found = -1;
  do {
    if (!walk::FollowNameLinks(DirectoryFd, TargetName, links)) return Refuse();
    proc = walk::OnProcFileSystem(DirectoryFd);
    found = sys::FstatAt(DirectoryFd, TargetName.c_str(), &target, proc ? 0 : AT_SYMLINK_NOFOLLOW);
  } while (found == 0 && S_ISLNK(target.st_mode));
  if (found == 0) {
    if (S_ISDIR(target.st_mode)) {
      errno = EISDIR;
      return Refuse();
    }
    // A name in /proc (/dev/stdout and /dev/fd/1 lead there) stands for a file that a process
    // has open: written through one of this process's own descriptors, refused, or replaced
    // under the name that file has.
    if (proc) {
      const files::ProcOutput special =
          files::ProcOutputOf(DirectoryFd, TargetName, target, inputFd);
      if (special.Taken == files::ProcOutput::Way::Refused) {
        errno = special.Error;
        return Refuse();
      }
      if (special.Taken == files::ProcOutput::Way::Through) {
        Release();
        Attach(special.Descriptor);
        return true;
      }
    }
    if (!walk::MayWriteExisting(DirectoryFd, target)) {
      errno = EACCES;
      return Refuse();
    }
    if (!S_ISREG(target.st_mode)) return WriteThrough(proc ? 0 : O_NOFOLLOW);
    // Replacing a file needs only the directory's permission, but a file the user may not write
    // is not ours to replace.
    if (sys::AccessAt(DirectoryFd, TargetName.c_str(), W_OK, AT_EACCESS) != 0) return Refuse();
    // The file looked at is held, so that what it holds beside its bytes is taken from it at
    // Close even when its name leads elsewhere by then (another user may change the name in a
    // directory open to others). A name that changed already since it was looked at is refused.
    ReplacedFd = sys::OpenAt(DirectoryFd, TargetName.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (ReplacedFd < 0) return Refuse();
    if (!files::SameFile(ReplacedFd, target)) {
      errno = kReplacedMeanwhile;
      return Refuse();
    }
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

// Gives the new file the old one's owner and group. A user who may not give the file away keeps
// it as their own; set-user-ID and set-group-ID bits then go, since they would lend the new
// owner's rights to whoever runs the file. The permission bits come only at Close, once the file
// is whole: until then no one else may open it, and the system would take set-id bits away again
// on every write of a user who is not root.
bool TOutputFile::KeepOwner() {
  struct stat made;
  if (sys::Fstat(Descriptor, &made) != 0) return false;
  const bool ownerKept = made.st_uid == TargetOwner ||
                         sys::Fchown(Descriptor, TargetOwner, static_cast<gid_t>(-1)) == 0;
  const bool groupKept = made.st_gid == TargetGroup ||
                         sys::Fchown(Descriptor, static_cast<uid_t>(-1), TargetGroup) == 0;
  OwnerKept = ownerKept;
  if (!ownerKept) TargetMode &= ~unsigned{S_ISUID | S_ISGID};
  if (!groupKept) TargetMode &= ~unsigned{S_ISGID};
  return true;
}

void TOutputFile::Attach(int fd) {
  Descriptor = fd;
  OwnsDescriptor = false;
  Replacing = false;
}

bool TOutputFile::OpenTemporary() {
  // An unnamed file vanishes by itself if the program dies before it is linked in, and no one
  // else can open it: a new one is made as the system makes any new file. A named one, and one
  // that is to replace a file, is the user's alone until Close gives it its mode.
  // Open for reading too, as a mapping for writing needs it.
  Descriptor =
      sys::OpenAt(DirectoryFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, KeepMode ? kPrivateMode : 0666);
  if (Descriptor >= 0) {
    Unnamed = true;
    ModeAtClose = KeepMode;
    return true;
  }
  if (!KeepMode) TargetMode = NewFileMode(DirectoryFd);
  ModeAtClose = true;
  return CreateNamedTemporary();
}

bool TOutputFile::CreateNamedTemporary() {
  PrepareForTemporaryNames();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = TemporaryNameFor(TargetName);
    // Known before it exists, so that no signal finds the file made and not yet known. The name
    // holds the process id: one that exists already is a leftover of this process.
    TemporarySlot = RememberTemporaryName(DirectoryFd, name);
    Descriptor =
        sys::OpenAt(DirectoryFd, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, kPrivateMode);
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
    TemporarySlot = RememberTemporaryName(DirectoryFd, name);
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
  if (sys::WriteAll(Descriptor, buffer, count) != 0) {
    LastError = errno;
    return false;
  }
  // The disk writes what is written while the conversion goes on, instead of all of it in the
  // flush at Close. The flush stays: only it makes the file durable.
  Written += count;
  if (Replacing && Written - WritebackFrom >= kWritebackStep) {
    sys::StartWriteback(Descriptor, static_cast<off_t>(WritebackFrom),
                        static_cast<off_t>(Written - WritebackFrom));
    WritebackFrom = Written;
  }
  return true;
}

namespace {

// The blocks free for this process on the file system of fd, their size, and whether it is tmpfs;
// false when it cannot be told.
bool FreeBlocks(int fd, uint64_t& blocks, uint64_t& blockSize, bool& memory) {
  struct statfs system;
  if (sys::Fstatfs(fd, &system) != 0 || system.f_blocks == 0 || system.f_bsize <= 0) return false;
  blocks = geteuid() == 0 ? system.f_bfree : system.f_bavail;
  blockSize = static_cast<uint64_t>(system.f_bsize);
  memory = system.f_type == TMPFS_MAGIC;
  return true;
}

} // namespace

bool TOutputFile::Reserve(uint64_t size) {
  if (!Replacing || size == 0) {
    LastError = EINVAL;
    return false;
  }
  uint64_t free = 0;
  uint64_t blockSize = 1;
  bool memory = false;
  if (FreeBlocks(Descriptor, free, blockSize, memory) && free < size / blockSize + 1) {
    LastError = ENOSPC;
    return false;
  }
  if (sys::Truncate(Descriptor, static_cast<off_t>(size)) != 0) {
    LastError = errno;
    return false;
  }
  // A disk allocates the blocks at once, cheaply, so that a page written through a window never
  // waits for room. tmpfs would allocate every page of memory here, one after another under the
  // file's lock, which costs more than writing the file; its pages come when a window first
  // touches them, on every thread at once, and a tmpfs that others fill meanwhile makes that
  // access fail (FaultError).
  if (!memory && sys::Allocate(Descriptor, 0, static_cast<off_t>(size)) != 0) {
    LastError = errno;
    sys::Truncate(Descriptor, static_cast<off_t>(Written));
    return false;
  }
  Written = size;
  WritebackFrom = size; // each window starts its own writeback as it goes
  return true;
}

bool TOutputFile::EndWindowsAt(uint64_t size) {
  if (sys::Truncate(Descriptor, static_cast<off_t>(size)) != 0 ||
      sys::Seek(Descriptor, static_cast<off_t>(size), SEEK_SET) < 0) {
    LastError = errno;
    return false;
  }
  Written = size;
  WritebackFrom = size;
  return true;
}

bool TOutputFile::InMemory() const {
  struct statfs system;
  return Replacing && sys::Fstatfs(Descriptor, &system) == 0 &&
         (system.f_type == TMPFS_MAGIC || system.f_type == RAMFS_MAGIC);
}

int TOutputFile::FaultError() const {
  uint64_t free = 0;
  uint64_t blockSize = 1;
  bool memory = false;
  return FreeBlocks(Descriptor, free, blockSize, memory) && free == 0 ? ENOSPC : EIO;
}

TOutputFile::CloseResult TOutputFile::Close(const std::atomic<bool>* stop) {
  if (Descriptor < 0) return CloseResult::NotOpen;
  if (!Replacing) {
    const int fd = Descriptor;
    Descriptor = -1;
    if (OwnsDescriptor && sys::Close(fd) != 0) return Fail();
    return CloseResult::Closed;
  }
  if (ModeAtClose && sys::Fchmod(Descriptor, TargetMode) != 0) return Fail();
  // The replaced file's access control list and attributes, which may say who else may read it,
  // come with the file's bits and before it is flushed.
  if (KeepMode &&
      !CarryAttributes(ReplacedFd, Descriptor, OwnerKept ? Capabilities::Keep : Capabilities::Drop))
    return Fail();
  if (sys::Fsync(Descriptor) != 0) return Fail();
  // From its temporary name to its own, the file is named only for the few calls below.
  const BriefTemporaryName brief(Unnamed);
  if (Unnamed && !LinkTemporary()) return Fail();
  const int fd = Descriptor;
  Descriptor = -1;
  if (sys::Close(fd) != 0) return Fail();
  if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
    Release();
    return CloseResult::Stopped;
  }
  if (NewOnly) {
    // A link, unlike a rename, fails when the name has been taken since Open.
    if (sys::LinkAt(DirectoryFd, TemporaryName.c_str(), DirectoryFd, TargetName.c_str(), 0) != 0)
      return Fail();
    sys::UnlinkAt(DirectoryFd, TemporaryName.c_str(), 0);
  } else if (sys::RenameAt(DirectoryFd, TemporaryName.c_str(), DirectoryFd,
                           TargetName.c_str()) != 0) {
    return Fail();
  }
  TemporaryName.clear();
  // The new name is only durable once the directory is; a file system that cannot flush a
  // directory says EINVAL, and then there is nothing more to do.
  const bool durable = sys::Fsync(DirectoryFd) == 0 || errno == EINVAL;
  if (!durable) LastError = errno;
  Release();
  return durable ? CloseResult::Closed : CloseResult::Failed;
}

TOutputFile::CloseResult TOutputFile::Abandon() {
  CloseResult closed = CloseResult::NotOpen;
  if (Descriptor >= 0) {
    closed =
        !OwnsDescriptor || sys::Close(Descriptor) == 0 ? CloseResult::Closed : CloseResult::Failed;
    Descriptor = -1;
  }
  Release();
  return closed;
}

bool TOutputFile::Refuse() {
  Fail();
  return false;
}

// Records errno, then takes back whatever was begun.
TOutputFile::CloseResult TOutputFile::Fail() {
  LastError = errno;
  if (Descriptor >= 0 && OwnsDescriptor) sys::Close(Descriptor);
  Descriptor = -1;
  Release();
  return CloseResult::Failed;
}

void TOutputFile::Release() {
  if (!TemporaryName.empty() && DirectoryFd >= 0)
    sys::UnlinkAt(DirectoryFd, TemporaryName.c_str(), 0);
  TemporaryName.clear();
  ForgetTemporary();
  if (DirectoryFd >= 0) sys::Close(DirectoryFd);
  DirectoryFd = -1;
  if (ReplacedFd >= 0) sys::Close(ReplacedFd);
  ReplacedFd = -1;
  Unnamed = false;
}

void TOutputFile::ForgetTemporary() {
  ForgetTemporaryName(TemporarySlot);
  TemporarySlot = -1;
}
