#include "cli/input_head.h"

#include "cli/signals.h"
#include "platform/posix/syscalls.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// How long the helper waits for input before it looks whether it is to end.
constexpr int kEndPollMs = 50;

// Reads until `most` bytes are in head or the input ends, and notes in ended whether it did; false
// with errno on a failed read.
bool ReadHead(int fd, std::size_t most, std::string& head, bool& ended) {
  head.resize(most);
  std::size_t got = 0;
  ended = false;
  while (got < most) {
    const ssize_t size = kestravo::sys::Read(fd, head.data() + got, most - got);
    if (size < 0) return false;
    if (size == 0) {
      ended = true;
      break;
    }
    got += static_cast<std::size_t>(size);
  }
  head.resize(got);
  return true;
}

} // namespace

InputHead::InputHead(int fd, std::size_t most) : Input(fd) {
  const off_t start = kestravo::sys::Seek(fd, 0, SEEK_CUR);
  if (start >= 0) {
    // A file: read and go back.
    bool ended = false;
    if (!ReadHead(fd, most, Head, ended) ||
        kestravo::sys::Seek(fd, start, SEEK_SET) != start) {
      Errno.store(errno, std::memory_order_release);
      Head.clear();
    }
    return;
  }
  // A terminal's end (Ctrl-D) is read once: one that ended the head ends the input too, rather
  // than being asked for again.
  if (!ReadHead(fd, most, Head, HeadEnded)) {
    Errno.store(errno, std::memory_order_release);
    Head.clear();
    return;
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    Errno.store(errno, std::memory_order_release);
    return;
  }
  PipeOut = ends[0];
  PipeIn = ends[1];
}

InputHead::~InputHead() {
  Ending.store(true, std::memory_order_relaxed);
  // A helper that waits to write into a pipe that nobody reads any more fails with EPIPE.
  if (PipeOut >= 0) kestravo::sys::Close(PipeOut);
  if (Helper.joinable()) Helper.join();
  if (PipeIn >= 0) kestravo::sys::Close(PipeIn);
}

void InputHead::HandOn(std::function<void()> onFailure) {
  if (PipeIn < 0) return;
  Failed = std::move(onFailure);
  Helper = std::thread([this] { Relay(); });
}

void InputHead::Relay() {
  // The signals that end the program are the main thread's to meet; a write into a pipe whose
  // reader has gone fails with EPIPE here instead of ending the program.
  sigset_t blocked = EndingSignals();
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);

  std::string buffer = Head;
  bool atEnd = HeadEnded;
  while (!Ending.load(std::memory_order_relaxed)) {
    if (!buffer.empty() && kestravo::sys::WriteAll(PipeIn, buffer.data(), buffer.size()) != 0)
      return; // the conversion has stopped reading
    if (atEnd) break;
    buffer.resize(1 << 16);
    while (kestravo::sys::WaitReadable(Input, kEndPollMs) == 0)
      if (Ending.load(std::memory_order_relaxed)) return;
    const ssize_t size = kestravo::sys::Read(Input, buffer.data(), buffer.size());
    if (size < 0) {
      Errno.store(errno, std::memory_order_release);
      if (Failed) Failed();
      return;
    }
    atEnd = size == 0;
    buffer.resize(static_cast<std::size_t>(size));
  }
  // The end of the input: the conversion reads the pipe's end.
  kestravo::sys::Close(PipeIn);
  PipeIn = -1;
}
