#include "platform/files/input_file.h"

#include "platform/posix/syscalls.h"

#include <cerrno>
#include <sys/stat.h>

namespace sys = kestravo::sys;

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

int64_t TFile::ReadAt(void* buffer, size_t count, uint64_t offset, int& error) const {
  const ssize_t delivered =
      sys::ReadAllAt(Descriptor, buffer, count, StartOffset + static_cast<off_t>(offset));
  if (delivered < 0) error = errno;
  return delivered;
}

bool TFile::SeekTo(uint64_t offset) {
  if (sys::Seek(Descriptor, StartOffset + static_cast<off_t>(offset), SEEK_SET) < 0) {
    LastError = errno;
    return false;
  }
  ConsumedBytes.store(offset, std::memory_order_relaxed);
  return true;
}

int64_t TFile::Length() const {
  struct stat info;
  if (Descriptor < 0 || sys::Fstat(Descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return info.st_size > StartOffset ? info.st_size - StartOffset : 0;
}

TFile::CloseResult TFile::Close() {
  if (Descriptor < 0) return CloseResult::NotOpen;
  const int fd = Descriptor;
  Descriptor = -1;
  if (Owner == Ownership::Borrowed) return CloseResult::Closed;
  if (sys::Close(fd) != 0) {
    LastError = errno;
    return CloseResult::Failed;
  }
  return CloseResult::Closed;
}

FileStart ReadFileStart(const std::string& path, size_t most) {
  FileStart start;
  struct stat info;
  if (sys::FstatAt(AT_FDCWD, path.c_str(), &info, 0) != 0) {
    start.Error = errno;
    return start;
  }
  if (S_ISDIR(info.st_mode)) {
    start.Result = FileStartResult::Directory;
    return start;
  }
  start.Result = FileStartResult::NotRegular;
  if (!S_ISREG(info.st_mode)) return start;
  TFile file;
  if (!file.Open(path.c_str())) {
    start.Result = FileStartResult::Failed;
    start.Error = file.Error();
    return start;
  }
  // What was looked at may have been put aside for something else since.
  if (sys::Fstat(file.Handle(), &info) != 0 || !S_ISREG(info.st_mode)) return start;
  start.Bytes.resize(most);
  size_t got = 0;
  while (got < most) {
    const int64_t count = file.Read(start.Bytes.data() + got, most - got);
    if (count < 0) {
      start.Result = FileStartResult::Failed;
      start.Error = file.Error();
      start.Bytes.clear();
      return start;
    }
    if (count == 0) {
      start.Whole = true;
      break;
    }
    got += static_cast<size_t>(count);
  }
  start.Bytes.resize(got);
  start.Result = FileStartResult::Read;
  return start;
}
