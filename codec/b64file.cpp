#include "codec/b64file.h"

#include "platform/posix/thread.h"
#include "trace/debug_trace.h"

#include <climits>
#include <cstring>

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
  if (length == 0) return 100;
  if (length < 0) return 0;
  const float position = static_cast<float>(Position());
  const double size = static_cast<double>(length);
  const float share = static_cast<float>(((position - size) / size + 1.0) * 100.0);
  // The share is not clamped, but a file cut short under a reader must not overflow the result.
  if (share >= static_cast<float>(INT_MAX)) return INT_MAX;
  return static_cast<int>(share);
}

std::string B64File::FailureText() const {
  const char* action = nullptr;
  const std::string* name = &OutputName;
  switch (Result) {
  case kOutputNotOpened:
    action = "Cannot open ";
    break;
  case kInputNotOpen:
    action = "Cannot open ";
    name = &InputName;
    break;
  case kOutputNotWritten:
    action = "Cannot write ";
    break;
  case kInputNotRead:
    action = "Cannot read ";
    name = &InputName;
    break;
  default:
    return {};
  }
  char reason[256];
  return action + *name + ": " + strerror_r(Errno, reason, sizeof reason);
}

// The frame that both directions share: the trace lines, the output file, the result and the
// done flag.
int B64File::Convert(Direction direction, const char* outputName, int outputFd) {
  DebugTrace("Opening %s\n", outputName);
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
    } else if (!output.Open(outputName)) {
      code = kOutputNotOpened;
      error = output.Error();
    }
    if (code == kDone) {
      const LoopResult loop =
          direction == Direction::Encode ? EncodeLoop(output) : DecodeLoop(output);
      // Only a complete output is put in place; after a failure the new file is dropped.
      const int rc = loop.code == kDone ? output.Close() : output.Abandon();
      DebugTrace("Closing %s : rc = %d\n", outputName, rc);
      code = loop.code;
      error = loop.error;
      if (code == kDone && rc == 0) {
        code = kOutputNotWritten;
        error = output.Error();
      }
    }
  }
  OutputName = outputName;
  Result = code;
  Errno = error;
  // The last access to the object: whoever sees the flag may delete it.
  RaiseFlag(direction == Direction::Encode ? EncodeDone : DecodeDone);
  return code;
}
