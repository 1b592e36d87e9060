#include "codec/b64file.h"

#include "codec/data_uri.h"

#include "platform/posix/page_buffer.h"
#include "platform/posix/syscalls.h"
#include "platform/posix/thread.h"
#include "platform/text/shown_text.h"
#include "platform/text/user_text.h"
#include "trace/debug_trace.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// How long a wait for input lasts before the stop flag is looked at again.
constexpr int kStopPollMs = 50;

// Traces one line that names a file: before, the name, then " : rc = " and the code when there
// is one.
void TraceNamed(const char* before, const std::string& name, std::optional<int> rc = {}) {
  DebugTraceNamed(before, name, rc ? " : rc = " + std::to_string(*rc) : std::string());
}

// "1234 bytes are not Base64 and were skipped, the first at byte 17"; `skipped` false leaves out
// "and were skipped", for a decode that failed on them.
std::string DescribeSkips(const B64File::SkipReport& skips, bool skipped) {
  using kestravo::FillIn;
  using kestravo::UserText;
  const std::string offset = std::to_string(skips.FirstOffset);
  std::string text;
  if (skips.Count == 1) {
    text = skipped ? FillIn(UserText("B64File", "1 byte is not Base64 and was skipped, at byte %1"),
                            {offset})
                   : FillIn(UserText("B64File", "1 byte is not Base64, at byte %1"), {offset});
  } else if (skips.Count > 1) {
    const std::string count = std::to_string(skips.Count);
    text = skipped
               ? FillIn(UserText("B64File",
                                 "%1 bytes are not Base64 and were skipped, the first at byte %2"),
                        {count, offset})
               : FillIn(UserText("B64File", "%1 bytes are not Base64, the first at byte %2"),
                        {count, offset});
  }
  if (skips.LoneSymbol) {
    if (!text.empty()) text += "; ";
    text += UserText("B64File", "a group held a single symbol, whose 6 bits were lost");
  }
  return text;
}

std::string DamageText(uint64_t offset) {
  return kestravo::FillIn(
      kestravo::UserText("B64File", "the text is damaged at byte %1: a group holds a single symbol"),
      {std::to_string(offset)});
}

// What stopped a strict decode: the first of its faults.
std::string FaultText(const B64File::SkipReport& skips) {
  const uint64_t none = ~uint64_t{0};
  const uint64_t skipped = skips.Count > 0 ? skips.FirstOffset : none;
  const uint64_t lone = skips.LoneSymbol ? skips.LoneOffset : none;
  const uint64_t bits = skips.PadBits ? skips.PadBitsOffset : none;
  if (lone < skipped && lone <= bits) return DamageText(lone);
  if (bits < skipped && bits < lone)
    return kestravo::FillIn(
        kestravo::UserText("B64File",
                           "the text is damaged at byte %1: its padding bits are not zero"),
        {std::to_string(bits)});
  B64File::SkipReport only = skips;
  only.LoneSymbol = false;
  return DescribeSkips(only, false);
}

// A failure's text as a sentence of its own, and as it reads after a program's name, where
// English starts in lower case and other languages may not.
struct FailureWording {
  const char* Sentence;
  const char* AfterName;
};

using kestravo::NoopText;
constexpr FailureWording kCannotOpen{NoopText("B64File", "Cannot open %1: %2"),
                                     NoopText("B64File", "cannot open %1: %2")};
constexpr FailureWording kCannotCreate{NoopText("B64File", "Cannot create %1: %2"),
                                       NoopText("B64File", "cannot create %1: %2")};
constexpr FailureWording kCannotWrite{NoopText("B64File", "Cannot write %1: %2"),
                                      NoopText("B64File", "cannot write %1: %2")};
constexpr FailureWording kCannotRead{NoopText("B64File", "Cannot read %1: %2"),
                                     NoopText("B64File", "cannot read %1: %2")};
constexpr FailureWording kCannotDecode{NoopText("B64File", "Cannot decode %1: %2"),
                                       NoopText("B64File", "cannot decode %1: %2")};

} // namespace

B64File::B64File(const char* inputPath)
    : ChosenKernel(&kestravo::kernels::ActiveKernel()), InputName(inputPath) {
  if (Open(inputPath)) MeasureInput();
}

B64File::B64File(int inputFd, const char* inputName)
    : ChosenKernel(&kestravo::kernels::ActiveKernel()), InputName(inputName) {
  Attach(inputFd, Ownership::Borrowed);
  MeasureInput();
}

B64File::B64File(int inputFd, const char* inputName, uint64_t offset, uint64_t length)
    : ChosenKernel(&kestravo::kernels::ActiveKernel()), InputName(inputName) {
  if (kestravo::sys::Seek(inputFd, static_cast<off_t>(offset), SEEK_SET) < 0) {
    RangeError = errno;
    kestravo::sys::Close(inputFd);
    return;
  }
  Attach(inputFd, Ownership::Owned);
  MeasuredSize = length;
  Ranged = true;
  RangeEnd = offset + length;
}

void B64File::MeasureInput() {
  const int64_t length = Length();
  if (length >= 0) MeasuredSize = static_cast<uint64_t>(length);
}

int B64File::ReturnCode(Outcome outcome) {
  switch (outcome) {
  case Outcome::Done:
    return 0;
  case Outcome::OutputNotOpened:
    return -1;
  case Outcome::InputNotOpen:
    return -2;
  case Outcome::OutputNotWritten:
    return -3;
  case Outcome::InputNotRead:
    return -4;
  case Outcome::Stopped:
    return -5;
  case Outcome::NotBase64:
    return -6;
  case Outcome::DataNotBase64:
    return -7;
  case Outcome::Damaged:
    return -8;
  }
  return -3;
}

int B64File::Percent() const {
  const int64_t length = Ranged ? static_cast<int64_t>(MeasuredSize) : Length();
  if (length <= 0) {
    const bool ended = EncodeFlag.load(std::memory_order_relaxed) != 0 ||
                       DecodeFlag.load(std::memory_order_relaxed) != 0;
    return ended ? 100 : 0;
  }
  const float position = static_cast<float>(Position());
  const double size = static_cast<double>(length);
  const float share = static_cast<float>(((position - size) / size + 1.0) * 100.0);
  // The share is not clamped, but a file cut short under a reader must not overflow the result.
  if (share >= static_cast<float>(INT_MAX)) return INT_MAX;
  return static_cast<int>(share);
}

std::string B64File::FailureText() const {
  return FailureText(kestravo::ShownText(InputName), kestravo::ShownText(OutputName));
}

std::string B64File::FailureText(const std::string& inputName, const std::string& outputName,
                                 TextStart start) const {
  const FailureWording* wording = nullptr;
  const std::string* name = &outputName;
  switch (Ended) {
  case Outcome::OutputNotOpened:
    wording = &kCannotCreate;
    break;
  case Outcome::InputNotOpen:
    wording = &kCannotOpen;
    name = &inputName;
    break;
  case Outcome::OutputNotWritten:
    wording = &kCannotWrite;
    break;
  case Outcome::InputNotRead:
    wording = &kCannotRead;
    name = &inputName;
    break;
  case Outcome::NotBase64:
    wording = &kCannotDecode;
    name = &inputName;
    break;
  case Outcome::DataNotBase64:
  case Outcome::Damaged:
    wording = &kCannotDecode;
    name = &inputName;
    break;
  case Outcome::Done:
  case Outcome::Stopped:
    return {};
  }
  char buffer[256];
  const bool decoding = Ended == Outcome::NotBase64 || Ended == Outcome::Damaged ||
                        Ended == Outcome::DataNotBase64;
  const std::string reason =
      decoding ? DecodeProblem(Ended, Refused, Skips)
      : Errno == TOutputFile::kSameFileAsInput
          ? kestravo::UserText("B64File", "input and output are the same file")
      : Errno == TFile::kCutShort
          ? kestravo::UserText("B64File", "it became shorter while it was read")
      : Errno == TOutputFile::kReplacedMeanwhile
          ? kestravo::UserText("B64File", "it was replaced by another program meanwhile")
          : strerror_r(Errno, buffer, sizeof buffer);
  const char* text = start == TextStart::Sentence ? wording->Sentence : wording->AfterName;
  return kestravo::FillIn(kestravo::UserText("B64File", text), {*name, reason});
}

std::string B64File::DecodeProblem(Outcome outcome, kestravo::wrappers::Refusal why,
                                   const SkipReport& skips) {
  switch (outcome) {
  case Outcome::NotBase64:
    return FaultText(skips);
  case Outcome::Damaged:
    return DamageText(skips.LoneOffset);
  case Outcome::DataNotBase64:
    if (why == kestravo::wrappers::Refusal::DataHeaderTooLong)
      return kestravo::FillIn(
          kestravo::UserText("B64File",
                             "it begins with a data URI whose header is longer than %1 bytes"),
          {std::to_string(kMostDataUriHeader)});
    return kestravo::UserText(
        "B64File", "it begins with a data URI whose header does not end in \";base64,\"");
  case Outcome::Done:
    return DescribeSkips(skips, true);
  default:
    return {};
  }
}

std::string B64File::SkipText() const {
  return DescribeSkips(Skips, true);
}

B64File::Outcome B64File::Convert(Direction direction, const char* outputPath) {
  return Run(direction, outputPath, -1);
}

B64File::Outcome B64File::Convert(Direction direction, int outputFd, const char* outputName) {
  return Run(direction, outputName, outputFd);
}

size_t B64File::BlockFor(size_t most) const {
  const uint64_t limit = ReadLimit();
  return limit >= most ? most : PageBuffer::WholePages(static_cast<size_t>(limit));
}

int64_t B64File::ReadBlock(uint8_t* buffer, size_t count, bool& stopped) {
  stopped = StopWanted.load(std::memory_order_relaxed);
  if (stopped) return -1;
  // A file is always readable; a pipe or a device may wait for its writer for ever, so the wait
  // is cut into short ones that look for a stop in between. A failed wait is left to the read.
  if (MeasuredSize == ~uint64_t{0}) {
    while (kestravo::sys::WaitReadable(Handle(), kStopPollMs) == 0) {
      stopped = StopWanted.load(std::memory_order_relaxed);
      if (stopped) return -1;
    }
  }
  if (!Ranged) return Read(buffer, count);
  // A range ends where its length says, whatever follows it in the file. Where reading stands is
  // asked of the file, since the threads of a parallel decode read by offsets and leave the rest
  // to these reads.
  const off_t at = kestravo::sys::Seek(Handle(), 0, SEEK_CUR);
  if (at < 0) return -1;
  const uint64_t position = static_cast<uint64_t>(at);
  if (position >= RangeEnd) return 0;
  return Read(buffer, std::min<uint64_t>(count, RangeEnd - position));
}

// The frame that both directions share: the trace lines, the output file, the result and the
// done flag.
B64File::Outcome B64File::Run(Direction direction, const char* outputName, int outputFd) {
  const std::string name = outputName;
  TraceNamed("Opening ", name);
  Outcome outcome = Outcome::Done;
  int error = 0;
  if (!IsOpen()) {
    // Nothing to convert, so no output file is made.
    outcome = Outcome::InputNotOpen;
    error = Error() != 0 ? Error() : RangeError;
  } else {
    TOutputFile output;
    if (outputFd >= 0) {
      output.Attach(outputFd);
    } else if (!output.Open(outputName, Handle(), Existing)) {
      outcome = Outcome::OutputNotOpened;
      error = output.Error();
    }
    if (outcome == Outcome::Done) {
      const LoopResult loop =
          direction == Direction::Encode ? EncodeLoop(output) : DecodeLoop(output);
      // Only a complete output is put in place; after a failure the new file is dropped. A stop
      // that comes while the output is flushed still wins, up to the moment it is put in place.
      const TOutputFile::CloseResult closed =
          loop.outcome == Outcome::Done ? output.Close(&StopWanted) : output.Abandon();
      outcome = loop.outcome;
      error = loop.error;
      if (outcome == Outcome::Done && closed == TOutputFile::CloseResult::Stopped)
        outcome = Outcome::Stopped;
      // The closing line's rc: 1 when the output was closed (and put in place, on success), 0
      // when that failed, -5 for a stopped conversion.
      const bool wasClosed = closed == TOutputFile::CloseResult::Closed;
      // What held the Base64, when it was more than Base64.
      const std::string read = Found.Describe(true);
      if (direction == Direction::Decode && !read.empty()) DebugTraceNamed("Read ", read, "");
      TraceNamed("Closing ", name, outcome == Outcome::Stopped ? -5 : wasClosed ? 1 : 0);
      if (outcome == Outcome::Done && !wasClosed) {
        outcome = Outcome::OutputNotWritten;
        error = output.Error();
      }
    }
  }
  OutputName = outputName;
  Ended = outcome;
  Errno = error;
  // The last access to the object: whoever sees the flag may delete it.
  RaiseFlag(direction == Direction::Encode ? EncodeFlag : DecodeFlag);
  return outcome;
}
