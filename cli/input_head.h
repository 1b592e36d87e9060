// The first bytes of the input to encode, read before the conversion without taking them from it,
// so that the media type of a data: URI can be named in its header. A file is read where it
// stands and put back there. From a pipe or a terminal, whose bytes can be read only once, the
// bytes read are handed on, and after them the rest of the input, through a pipe of this
// program's own that the conversion reads instead.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>

class InputHead {
public:
  // Reads up to `most` bytes of the input open at fd, fewer when it ends first.
  InputHead(int fd, std::size_t most);
  InputHead(const InputHead&) = delete;
  InputHead& operator=(const InputHead&) = delete;
  // Ends the handing on, if any, and waits for it.
  ~InputHead();

  // The bytes read.
  const std::string& Bytes() const { return Head; }

  // The descriptor that the conversion reads: fd itself, or the pipe that hands the input on.
  int Descriptor() const { return PipeOut >= 0 ? PipeOut : Input; }

  // Starts handing the input on, for an input that needs it, on a thread of its own. A read that
  // fails meanwhile calls onFailure there, and the pipe is then kept open, so that the conversion
  // cannot take the pipe's end for the end of the input; onFailure is to stop the conversion.
  void HandOn(std::function<void()> onFailure);

  // The errno of a failed read of the input, 0 while none failed. Read after the conversion.
  int Error() const { return Errno.load(std::memory_order_acquire); }

private:
  void Relay();

  int Input;
  int PipeOut = -1; // the pipe's ends, when the input is handed on
  int PipeIn = -1;
  std::string Head;
  bool HeadEnded = false; // the input ended within the head
  std::atomic<int> Errno{0};
  std::atomic<bool> Ending{false};
  std::function<void()> Failed;
  std::thread Helper;
};
