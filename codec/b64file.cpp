#include "codec/b64file.h"

#include "platform/posix/syscalls.h"
#include "platform/posix/thread.h"
#include "trace/debug_trace.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// The most characters that one trace call takes in; a longer line loses its end.
constexpr size_t kTracePiece = 256;

// How long a wait for input lasts before the stop flag is looked at again.
constexpr int kStopPollMs = 50;

// Traces one line that names a file: before, the name, then the line's end after " : rc = " and
// the code when there is one. A name too long for one trace call goes in pieces, so the line
// still ends. The name is always an argument, never part of a format, so that the trace shows
// its control characters instead of obeying them.
void TraceNamed(const char* before, const std::string& name, std::optional<int> rc = {}) {
  constexpr size_t kEndMax = 20; // " : rc = -2147483648\n" is the longest end
  if (std::strlen(before) + name.size() + kEndMax <= kTracePiece) {
    if (rc) {
      DebugTrace("%s%s : rc = %d\n", before, name.c_str(), *rc);
    } else {
      DebugTrace("%s%s\n", before, name.c_str());
    }
    return;
  }
  DebugTrace("%s", before);
  for (size_t at = 0; at < name.size(); at += kTracePiece) {
    const size_t piece = std::min(kTracePiece, name.size() - at);
    DebugTrace("%.*s", static_cast<int>(piece), name.data() + at);
  }
  if (rc) {
    DebugTrace(" : rc = %d\n", *rc);
  } else {
    DebugTrace("\n");
  }
}

// "1234 bytes are not Base64 and were skipped, the first at byte 17"; `skipped` false leaves out
// "and were skipped", for a decode that failed on them.
std::string DescribeSkips(const B64File::SkipReport& skips, bool skipped) {
  std::string text;
  if (skips.Count == 1) {
    text = "1 byte is not Base64";
    if (skipped) text += " and was skipped";
    text += ", at byte " + std::to_string(skips.FirstOffset);
  } else if (skips.Count > 1) {
    text = std::to_string(skips.Count) + " bytes are not Base64";
    if (skipped) text += " and were skipped";
    text += ", the first at byte " + std::to_string(skips.FirstOffset);
  }
  if (skips.LoneSymbol) {
    if (!text.empty()) text += "; ";
    text += "a group held a single symbol, whose 6 bits were lost";
  }
  return text;
}

} // namespace

B64File::B64File(const char* inputPath) : InputName(inputPath) {
  if (Open(inputPath)) {
    const int64_t length = Length();
    if (length >= 0) InputSize = static_cast<uint64_t>(length);
  }
  BuildTables();
}

B64File::B64File(int inputFd, const char* inputName) : InputName(inputName) {
  Attach(inputFd, Ownership::Borrowed);
  const int64_t length = Length();
  if (length >= 0) InputSize = static_cast<uint64_t>(length);
  BuildTables();
}

void B64File::BuildTables() {
  for (int32_t& entry : DecodeTable)
    entry = -1;
  for (int32_t v = 0; v < 64; ++v) {
    Alphabet[v] = kestravo::kernels::kAlphabet[v];
    DecodeTable[static_cast<unsigned char>(Alphabet[v])] = v;
  }
  ChosenKernel = &kestravo::kernels::ActiveKernel();
}

int B64File::Percent() const {
  const int64_t length = Length();
  if (length <= 0) {
    const bool ended = EncodeDone.load(std::memory_order_relaxed) != 0 ||
                       DecodeDone.load(std::memory_order_relaxed) != 0;
    return ended ? 100 : 0;
  }
  const float position = static_cast<float>(Position());
  const double size = static_cast<double>(length);
  const float share = static_cast<float>(((position - size) / size + 1.0) * 100.0);
  // The share is not clamped, but a file cut short under a reader must not overflow the result.
  if (share >= static_cast<float>(INT_MAX)) return INT_MAX;
  return static_cast<int>(share);
}

std::string B64File::FailureText(const std::string& inputName,
                                 const std::string& outputName) const {
  const char* action = nullptr;
  const std::string* name = &outputName;
  switch (Result) {
  case kOutputNotOpened:
    action = "Cannot open ";
    break;
  case kInputNotOpen:
    action = "Cannot open ";
    name = &inputName;
    break;
  case kOutputNotWritten:
    action = "Cannot write ";
    break;
  case kInputNotRead:
    action = "Cannot read ";
    name = &inputName;
    break;
  case kNotBase64:
    return "Cannot decode " + inputName + ": " + DescribeSkips(Skips, false);
  default:
    return {};
  }
  char reason[256];
  return action + *name + ": " +
         (Errno == TOutputFile::kSameFileAsInput ? "input and output are the same file"
                                                 : strerror_r(Errno, reason, sizeof reason));
}

std::string B64File::SkipText() const {
  return DescribeSkips(Skips, true);
}

int B64File::Convert(Direction direction, const char* outputPath) {
  return Run(direction, outputPath, -1);
}

int B64File::Convert(Direction direction, int outputFd, const char* outputName) {
  return Run(direction, outputName, outputFd);
}

int64_t B64File::ReadBlock(uint8_t* buffer, size_t count, bool& stopped) {
  stopped = StopWanted.load(std::memory_order_relaxed);
  if (stopped) return -1;
  // A file is always readable; a pipe or a device may wait for its writer for ever, so the wait
  // is cut into short ones that look for a stop in between. A failed wait is left to the read.
  if (InputSize == ~uint64_t{0}) {
    while (kestravo::sys::WaitReadable(Handle(), kStopPollMs) == 0) {
      stopped = StopWanted.load(std::memory_order_relaxed);
      if (stopped) return -1;
    }
  }
  return Read(buffer, count);
}

// The frame that both directions share: the trace lines, the output file, the result and the
// done flag.
int B64File::Run(Direction direction, const char* outputName, int outputFd) {
  const std::string name = outputName;
  TraceNamed("Opening ", name);
  int code = kDone;
  int error = 0;
  if (!IsOpen()) {
    // Nothing to convert, so no output file is made.
    code = kInputNotOpen;
    error = Error();
  } else {
    TOutputFile output;
    if (outputFd >= 0) {
      output.Attach(outputFd);
    } else if (!output.Open(outputName, Handle())) {
      code = kOutputNotOpened;
      error = output.Error();
    }
    if (code == kDone) {
      const LoopResult loop =
          direction == Direction::Encode ? EncodeLoop(output) : DecodeLoop(output);
      // Only a complete output is put in place; after a failure the new file is dropped. A stop
      // that comes while the output is flushed still wins, up to the moment it is put in place.
      const TOutputFile::CloseResult closed =
          loop.code == kDone ? output.Close(&StopWanted) : output.Abandon();
      code = loop.code;
      error = loop.error;
      if (code == kDone && closed == TOutputFile::CloseResult::Stopped) code = kStopped;
      TraceNamed("Closing ", name,
                 code == kStopped                             ? kStopped
                 : closed == TOutputFile::CloseResult::Closed ? 1
                                                              : 0);
      if (code == kDone && closed != TOutputFile::CloseResult::Closed) {
        code = kOutputNotWritten;
        error = output.Error();
      }
    }
  }
  OutputName = outputName;
  Result = code;
  Errno = error;
  // The last access to the object: whoever sees the flag may delete it.
  RaiseFlag(DoneFlag(direction));
  return code;
}
