#include "shell/one_line_base64.h"

#include "codec/kernels/kernel.h"
#include "codec/text_layout.h"
#include "platform/files/input_file.h"
#include "platform/posix/syscalls.h"
#include "platform/text/shown_text.h"
#include "platform/text/user_text.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>

namespace {

// A piece of the file a read: a whole number of groups, and of /proc records of 8 bytes.
constexpr std::size_t kPiece = std::size_t{3} << 20;

std::string CannotEncode(const std::string& path, int error) {
  return kestravo::FillIn(kestravo::UserText("B64Frame", "Cannot encode %1: %2"),
                          {kestravo::ShownText(path), std::strerror(error)});
}

} // namespace

OneLine OneLineBase64(const std::string& path, const std::string& prefix, std::uint64_t limit,
                      const std::atomic<bool>& stop, std::atomic<std::uint64_t>& read) {
  OneLine line;
  TFile file;
  if (!file.Open(path.c_str())) {
    line.Failure = CannotEncode(path, file.Error());
    return line;
  }
  kestravo::TextWriter writer(kestravo::kernels::ActiveKernel(), {.LineLength = 0});
  // The room a file of the size it reports takes, reserved and so not moved as the text grows.
  struct stat info;
  if (kestravo::sys::Fstat(file.Handle(), &info) == 0 && info.st_size > 0)
    line.Text.Reserve(prefix.size() +
                      writer.MostText(static_cast<std::size_t>(std::min<std::uint64_t>(
                          static_cast<std::uint64_t>(info.st_size), limit))));
  std::memcpy(line.Text.Extend(prefix.size()), prefix.data(), prefix.size());
  // The 0 to 2 bytes of a group that the next piece completes.
  std::uint8_t held[3];
  std::size_t heldCount = 0;
  int error = 0;
  line.Found = ReadBounded(
      file.Handle(), limit, kPiece,
      [&](std::span<const std::uint8_t> piece) {
        read.fetch_add(piece.size(), std::memory_order_relaxed);
        while (heldCount > 0 && heldCount < 3 && !piece.empty()) {
          held[heldCount++] = piece.front();
          piece = piece.subspan(1);
        }
        if (heldCount == 3) {
          writer.Encode(held, 3, reinterpret_cast<std::uint8_t*>(line.Text.Extend(4)));
          heldCount = 0;
        }
        const std::size_t whole = piece.size() / 3 * 3;
        writer.Encode(piece.data(), whole,
                      reinterpret_cast<std::uint8_t*>(line.Text.Extend(whole / 3 * 4)));
        for (const std::uint8_t byte : piece.subspan(whole))
          held[heldCount++] = byte;
        return !stop.load(std::memory_order_relaxed);
      },
      error);
  if (line.Found == BoundedResult::Whole) {
    std::uint8_t tail[4];
    const std::size_t size = writer.Finish(held, heldCount, tail);
    std::memcpy(line.Text.Extend(size), tail, size);
    return line;
  }
  line.Text = {};
  if (line.Found == BoundedResult::Failed) line.Failure = CannotEncode(path, error);
  return line;
}
