#include "platform/files/bounded_read.h"

#include "platform/files/input_file.h"
#include "platform/posix/syscalls.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

constexpr std::size_t kWholePiece = std::size_t{1} << 20;

} // namespace

BoundedResult ReadBounded(int fd, std::uint64_t limit, std::size_t pieceSize,
                          const std::function<bool(std::span<const std::uint8_t> piece)>& take,
                          int& error) {
  const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[pieceSize]);
  std::uint64_t total = 0;
  for (;;) {
    // Up to the limit in whole pieces; then one byte, to learn whether the end has come.
    const std::uint64_t left = limit - total;
    const bool probe = left == 0;
    const std::size_t want =
        probe ? 1 : static_cast<std::size_t>(std::min<std::uint64_t>(pieceSize, left));
    const ssize_t got = kestravo::sys::Read(fd, buffer.get(), want);
    // A file that is read only in whole records (/proc/self/pagemap takes 8 bytes at a time)
    // refuses the single byte: it holds more, as far as anyone can tell.
    if (got < 0 && probe && errno == EINVAL) return BoundedResult::TooLarge;
    if (got < 0) {
      error = errno;
      return BoundedResult::Failed;
    }
    if (got == 0) return BoundedResult::Whole;
    if (probe) return BoundedResult::TooLarge;
    total += static_cast<std::uint64_t>(got);
    if (!take({buffer.get(), static_cast<std::size_t>(got)})) return BoundedResult::Stopped;
  }
}

BoundedBytes ReadWhole(int fd, std::uint64_t limit) {
  BoundedBytes read;
  struct stat info;
  if (kestravo::sys::Fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    read.Bytes.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), limit)));
  read.Found = ReadBounded(
      fd, limit, kWholePiece,
      [&read](std::span<const std::uint8_t> piece) {
        read.Bytes.append(reinterpret_cast<const char*>(piece.data()), piece.size());
        return true;
      },
      read.Error);
  if (read.Found != BoundedResult::Whole) std::string().swap(read.Bytes);
  return read;
}

BoundedBytes ReadWholeFile(const std::string& path, std::uint64_t limit) {
  TFile file;
  if (!file.Open(path.c_str())) {
    BoundedBytes failed;
    failed.Error = file.Error();
    return failed;
  }
  return ReadWhole(file.Handle(), limit);
}
