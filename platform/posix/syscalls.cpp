#include "platform/posix/syscalls.h"

#include <sys/mman.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace kestravo::sys {
namespace {

// The library's open takes variable arguments, so its address does not fit the table's pointer
// type; this gives it a fixed signature. The mode matters only when the flags create a file.
int SystemOpen(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}

int SystemOpenAt(int dirFd, const char* path, int flags, mode_t mode) {
  return ::openat(dirFd, path, flags, mode);
}

// The fixed int argument suits F_GETFL and F_SETFL; commands that take a pointer cannot pass
// through here.
int SystemFcntl(int fd, int command, int argument) {
  return ::fcntl(fd, command, argument);
}

int SystemSyncFileRange(int fd, off_t offset, off_t count, unsigned int flags) {
  return ::sync_file_range(fd, offset, count, flags);
}

constexpr Calls kSystemCalls = {
    .open = SystemOpen,
    .openat = SystemOpenAt,
    .read = ::read,
    .write = ::write,
    .lseek = ::lseek,
    .fstat = ::fstat,
    .fstatat = ::fstatat,
    .faccessat = ::faccessat,
    .fsync = ::fsync,
    .close = ::close,
    .linkat = ::linkat,
    .renameat = ::renameat,
    .unlinkat = ::unlinkat,
    .fchmod = ::fchmod,
    .fchown = ::fchown,
    .posix_fadvise = ::posix_fadvise,
    .readlinkat = ::readlinkat,
    .fcntl = SystemFcntl,
    .poll = ::poll,
    .fstatfs = ::fstatfs,
    .sync_file_range = SystemSyncFileRange,
    .listxattr = ::listxattr,
    .getxattr = ::getxattr,
    .fsetxattr = ::fsetxattr,
    .pread = ::pread,
    .fallocate = ::fallocate,
    .ftruncate = ::ftruncate,
    .mmap = ::mmap,
    .munmap = ::munmap,
};

Calls gCalls = kSystemCalls;

// Runs a call again for as long as a signal interrupts it.
template <typename Call> auto Retry(Call call) {
  for (;;) {
    auto result = call();
    // errno is looked at only after -1, because a successful call may leave an old EINTR there.
    if (result != -1 || errno != EINTR) return result;
  }
}

} // namespace

Calls& Table() {
  return gCalls;
}

const Calls& SystemCalls() {
  return kSystemCalls;
}

int Open(const char* path, int flags, mode_t mode) {
  return Retry([&] { return gCalls.open(path, flags, mode); });
}

int OpenAt(int dirFd, const char* path, int flags, mode_t mode) {
  return Retry([&] { return gCalls.openat(dirFd, path, flags, mode); });
}

ssize_t Read(int fd, void* buffer, size_t count) {
  return Retry([&] { return gCalls.read(fd, buffer, count); });
}

ssize_t ReadAllAt(int fd, void* buffer, size_t count, off_t offset) {
  char* next = static_cast<char*>(buffer);
  size_t got = 0;
  while (got < count) {
    const ssize_t read = Retry([&] {
      return gCalls.pread(fd, next + got, count - got, offset + static_cast<off_t>(got));
    });
    if (read < 0) return -1;
    if (read == 0) break;
    got += static_cast<size_t>(read);
  }
  return static_cast<ssize_t>(got);
}

int Allocate(int fd, off_t offset, off_t length) {
  return Retry([&] { return gCalls.fallocate(fd, 0, offset, length); });
}

int Truncate(int fd, off_t length) {
  return Retry([&] { return gCalls.ftruncate(fd, length); });
}

void* MapShared(int fd, off_t offset, size_t length) {
  void* const address =
      gCalls.mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, offset);
  return address == MAP_FAILED ? nullptr : address;
}

int Unmap(void* address, size_t length) {
  return gCalls.munmap(address, length);
}

off_t Seek(int fd, off_t offset, int whence) {
  return Retry([&] { return gCalls.lseek(fd, offset, whence); });
}

int Fstat(int fd, struct stat* info) {
  return Retry([&] { return gCalls.fstat(fd, info); });
}

int FstatAt(int dirFd, const char* path, struct stat* info, int flags) {
  return Retry([&] { return gCalls.fstatat(dirFd, path, info, flags); });
}

int AccessAt(int dirFd, const char* path, int mode, int flags) {
  return Retry([&] { return gCalls.faccessat(dirFd, path, mode, flags); });
}

int Fsync(int fd) {
  return Retry([&] { return gCalls.fsync(fd); });
}

int LinkAt(int oldDirFd, const char* oldPath, int newDirFd, const char* newPath, int flags) {
  return Retry([&] { return gCalls.linkat(oldDirFd, oldPath, newDirFd, newPath, flags); });
}

int RenameAt(int oldDirFd, const char* oldPath, int newDirFd, const char* newPath) {
  return Retry([&] { return gCalls.renameat(oldDirFd, oldPath, newDirFd, newPath); });
}

int UnlinkAt(int dirFd, const char* path, int flags) {
  return Retry([&] { return gCalls.unlinkat(dirFd, path, flags); });
}

int Fchmod(int fd, mode_t mode) {
  return Retry([&] { return gCalls.fchmod(fd, mode); });
}

int Fchown(int fd, uid_t owner, gid_t group) {
  return Retry([&] { return gCalls.fchown(fd, owner, group); });
}

ssize_t ListAttributes(const char* path, char* names, size_t size) {
  return Retry([&] { return gCalls.listxattr(path, names, size); });
}

ssize_t GetAttribute(const char* path, const char* name, void* value, size_t size) {
  return Retry([&] { return gCalls.getxattr(path, name, value, size); });
}

int SetAttribute(int fd, const char* name, const void* value, size_t size) {
  return Retry([&] { return gCalls.fsetxattr(fd, name, value, size, 0); });
}

// The target comes without a terminating zero, so the returned length is its only end, and a
// length equal to size may mean it was cut short.
ssize_t ReadLinkAt(int dirFd, const char* path, char* buffer, size_t size) {
  return Retry([&] { return gCalls.readlinkat(dirFd, path, buffer, size); });
}

int Fstatfs(int fd, struct statfs* info) {
  return Retry([&] { return gCalls.fstatfs(fd, info); });
}

int StatusFlags(int fd) {
  return Retry([&] { return gCalls.fcntl(fd, F_GETFL, 0); });
}

int SetBlocking(int fd) {
  const int flags = StatusFlags(fd);
  if (flags < 0) return -1;
  // F_SETFL replaces the whole set of changeable flags, so the current ones are read first:
  // passing 0 would also drop O_APPEND. Descriptors duplicated from this one share the change.
  return Retry([&] { return gCalls.fcntl(fd, F_SETFL, flags & ~O_NONBLOCK); });
}

int WaitReadable(int fd, int timeoutMs) {
  // Asking for POLLIN is enough: poll also reports a hang-up or an error unasked, which ends the
  // wait when the writers have gone.
  pollfd wanted{fd, POLLIN, 0};
  return Retry([&] { return gCalls.poll(&wanted, 1, timeoutMs); });
}

int WriteAll(int fd, const void* buffer, size_t count) {
  const char* next = static_cast<const char*>(buffer);
  while (count > 0) {
    const ssize_t written = Retry([&] { return gCalls.write(fd, next, count); });
    if (written < 0) return -1;
    // Without this the loop would never end, as count would stay the same.
    if (written == 0) {
      errno = ENOSPC;
      return -1;
    }
    // Of 10 bytes, a write that takes 6 moves next on by 6 and leaves 4 for the next round. Bytes
    // already taken stay written if a later round fails.
    next += written;
    count -= static_cast<size_t>(written);
  }
  return 0;
}

int Close(int fd) {
  if (gCalls.close(fd) == 0 || errno == EINTR) return 0;
  return -1;
}

// posix_fadvise returns its error number instead of -1, so Retry could not recognise an
// interruption. Offset 0 with length 0 covers the whole file.
void AdviseSequential(int fd) {
  (void)gCalls.posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

void StartWriteback(int fd, off_t offset, off_t count) {
  (void)Retry([&] { return gCalls.sync_file_range(fd, offset, count, SYNC_FILE_RANGE_WRITE); });
}

} // namespace kestravo::sys
