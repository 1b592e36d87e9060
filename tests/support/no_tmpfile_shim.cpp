// Preloaded into a program (LD_PRELOAD), makes every open and openat with O_TMPFILE fail with
// EOPNOTSUPP, as on file systems without unnamed files (vfat, exFAT, NFS, CIFS, older FUSE), so
// that the program falls back to a hidden temporary name for real. Every other open is passed on.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <sys/types.h>

namespace {

bool MakesUnnamedFile(int flags) {
  return (flags & O_TMPFILE) == O_TMPFILE;
}

bool TakesMode(int flags) {
  return (flags & O_CREAT) != 0 || MakesUnnamedFile(flags);
}

template <typename Function> Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using OpenFunction = int (*)(const char*, int, ...);
using OpenAtFunction = int (*)(int, const char*, int, ...);

int Refuse() {
  errno = EOPNOTSUPP;
  return -1;
}

} // namespace

#define KESTRAVO_MODE_ARGUMENT(flags)                                                              \
  mode_t mode = 0;                                                                                 \
  if (TakesMode(flags)) {                                                                          \
    va_list arguments;                                                                             \
    va_start(arguments, flags);                                                                    \
    mode = static_cast<mode_t>(va_arg(arguments, int));                                            \
    va_end(arguments);                                                                             \
  }

extern "C" {

int open(const char* path, int flags, ...) {
  KESTRAVO_MODE_ARGUMENT(flags)
  if (MakesUnnamedFile(flags)) return Refuse();
  static const auto next = Next<OpenFunction>("open");
  return next(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  KESTRAVO_MODE_ARGUMENT(flags)
  if (MakesUnnamedFile(flags)) return Refuse();
  static const auto next = Next<OpenFunction>("open64");
  return next(path, flags, mode);
}

int openat(int dirFd, const char* path, int flags, ...) {
  KESTRAVO_MODE_ARGUMENT(flags)
  if (MakesUnnamedFile(flags)) return Refuse();
  static const auto next = Next<OpenAtFunction>("openat");
  return next(dirFd, path, flags, mode);
}

int openat64(int dirFd, const char* path, int flags, ...) {
  KESTRAVO_MODE_ARGUMENT(flags)
  if (MakesUnnamedFile(flags)) return Refuse();
  static const auto next = Next<OpenAtFunction>("openat64");
  return next(dirFd, path, flags, mode);
}

} // extern "C"
