// The one place where the program makes raw file system calls. Each call goes through a table of
// function pointers that a test may replace, so that a write can fail with ENOSPC or a read with
// EIO exactly as the system would make it fail. The wrappers below retry calls interrupted by a
// signal and finish short writes; they add nothing else, and know nothing of paths or buffers.
#pragma once

#include <cstddef>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

namespace kestravo::sys {

// The raw calls, with the system's own signatures and error reporting (-1 and errno, except
// posix_fadvise, which returns the error number).
struct Calls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*openat)(int dirFd, const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, size_t count);
  ssize_t (*write)(int fd, const void* buffer, size_t count);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*fstat)(int fd, struct stat* info);
  int (*fstatat)(int dirFd, const char* path, struct stat* info, int flags);
  int (*faccessat)(int dirFd, const char* path, int mode, int flags);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*linkat)(int oldDirFd, const char* oldPath, int newDirFd, const char* newPath, int flags);
  int (*renameat)(int oldDirFd, const char* oldPath, int newDirFd, const char* newPath);
  int (*unlinkat)(int dirFd, const char* path, int flags);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*posix_fadvise)(int fd, off_t offset, off_t length, int advice);
  ssize_t (*readlinkat)(int dirFd, const char* path, char* buffer, size_t size);
  int (*fcntl)(int fd, int command, int argument);
  int (*poll)(struct pollfd* fds, nfds_t count, int timeout);
  int (*fstatfs)(int fd, struct statfs* info);
  int (*sync_file_range)(int fd, off_t offset, off_t count, unsigned int flags);
  ssize_t (*listxattr)(const char* path, char* names, size_t size);
  ssize_t (*getxattr)(const char* path, const char* name, void* value, size_t size);
  int (*fsetxattr)(int fd, const char* name, const void* value, size_t size, int flags);
  ssize_t (*pread)(int fd, void* buffer, size_t count, off_t offset);
  int (*fallocate)(int fd, int mode, off_t offset, off_t length);
  int (*ftruncate)(int fd, off_t length);
  void* (*mmap)(void* address, size_t length, int protection, int flags, int fd, off_t offset);
  int (*munmap)(void* address, size_t length);
};

// The calls in force. Tests replace entries (and put the saved table back) while no other thread
// is inside a call.
Calls& Table();

// The system's own calls, for a replacement that fails only sometimes and passes the rest on.
const Calls& SystemCalls();

// Each wrapper returns what its call returns, with errno set on failure; EINTR is retried.
int Open(const char* path, int flags, mode_t mode = 0);
int OpenAt(int dirFd, const char* path, int flags, mode_t mode = 0);
ssize_t Read(int fd, void* buffer, size_t count); // one read: it may deliver fewer bytes
// Reads count bytes from offset on, going on after a short read: the bytes delivered, fewer only
// at the end of the file; -1 with errno when a read failed.
ssize_t ReadAllAt(int fd, void* buffer, size_t count, off_t offset);
off_t Seek(int fd, off_t offset, int whence);
int Fstat(int fd, struct stat* info);
int FstatAt(int dirFd, const char* path, struct stat* info, int flags);
int AccessAt(int dirFd, const char* path, int mode, int flags);
int Fsync(int fd);
int LinkAt(int oldDirFd, const char* oldPath, int newDirFd, const char* newPath, int flags);
int RenameAt(int oldDirFd, const char* oldPath, int newDirFd, const char* newPath);
int UnlinkAt(int dirFd, const char* path, int flags);
int Fchmod(int fd, mode_t mode);
int Fchown(int fd, uid_t owner, gid_t group);
ssize_t ReadLinkAt(int dirFd, const char* path, char* buffer, size_t size);
int Fstatfs(int fd, struct statfs* info);
ssize_t ListAttributes(const char* path, char* names, size_t size); // a link is followed
ssize_t GetAttribute(const char* path, const char* name, void* value, size_t size);
int SetAttribute(int fd, const char* name, const void* value, size_t size);

// Gives the file `length` bytes from `offset` on, their blocks allocated (fallocate, mode 0): the
// file grows to offset + length when it was shorter.
int Allocate(int fd, off_t offset, off_t length);
int Truncate(int fd, off_t length);

// Maps `length` bytes of the file from `offset` (a whole number of pages) on, shared, for reading
// and writing; nullptr with errno on failure. Unmap gives them back.
void* MapShared(int fd, off_t offset, size_t length);
int Unmap(void* address, size_t length);

// Makes reads and writes of the descriptor wait again after an open with O_NONBLOCK.
int SetBlocking(int fd);

// The descriptor's status flags and access mode (O_APPEND, O_WRONLY, ...); -1 with errno.
int StatusFlags(int fd);

// Waits until the descriptor has something to read or its writers have gone, or until timeoutMs
// milliseconds have passed (-1: no limit). Returns what poll returns: 0 when the time ran out.
int WaitReadable(int fd, int timeoutMs = -1);

// Writes all count bytes, going on after a short write; 0 when all were written, -1 with errno
// when a write failed (a write that takes nothing counts as ENOSPC).
int WriteAll(int fd, const void* buffer, size_t count);

// Closes the descriptor. It is never retried: Linux releases the descriptor even when close
// reports EINTR, and a retry could close a descriptor that another thread just opened.
int Close(int fd);

// Advice only: its failure changes nothing, so it reports nothing.
void AdviseSequential(int fd);

// Starts writing the file's bytes from offset on, count of them, to the disk, and does not wait
// for it. Advice too: a failure to write shows at the next fsync, which is what makes the file
// durable.
void StartWriteback(int fd, off_t offset, off_t count);

} // namespace kestravo::sys
