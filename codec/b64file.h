// One conversion job: the input file, the Base64 tables, the done flags and the share of the input
// consumed. A worker thread runs Encode or Decode once while another thread may watch Percent and
// the direction's done flag. Knows nothing of windows and starts no thread.
//
// Encode writes MIME Base64 text: lines of 76 characters, each (the last, shorter one too) ended by
// CR LF. Decode reads any Base64 text: a line ends at CR LF, CR or LF; every byte that is not one
// of the 64 symbols ("=" included) is skipped; symbols are taken in groups of four across lines.
//
// Output goes to a new file that replaces the target only when it is complete, so input and output
// may be the same file and a failed conversion leaves the target as it was.
#pragma once

#include "codec/kernels/kernel.h"
#include "platform/posix/file.h"

#include <atomic>
#include <cstdint>
#include <string>

class B64File : public TFile {
public:
  // Result codes of Encode and Decode, also kept in ResultCode().
  static constexpr int kDone = 0;
  static constexpr int kOutputNotOpened = -1;  // the output file cannot be opened
  static constexpr int kInputNotOpen = -2;     // the input file failed to open
  static constexpr int kOutputNotWritten = -3; // a write, flush, sync, close or rename failed
  static constexpr int kInputNotRead = -4;     // a read of the input failed

  // Opens the input file. A failure shows later, as the result of the conversion.
  explicit B64File(const char* inputPath);

  // Reads an already open descriptor, such as standard input, which stays open. A pipe has no
  // length: its conversion runs to the end of its input. `inputName` names it in messages.
  B64File(int inputFd, const char* inputName);

  B64File(const B64File&) = delete;
  B64File& operator=(const B64File&) = delete;

  // Convert the whole input into a file that then replaces outputPath. Each returns its result
  // code, stores it with the system's reason, and sets its done flag as its last access to the
  // object, whatever the outcome.
  int Encode(const char* outputPath);
  int Decode(const char* outputPath);

  // The same, writing straight through to an open descriptor such as standard output, which stays
  // open. `outputName` names it in trace lines and messages.
  int Encode(int outputFd, const char* outputName);
  int Decode(int outputFd, const char* outputName);

  // The percentage of the input consumed: 100 × position / length, from the length as it is now;
  // 100 for an empty input, 0 for an input without a length (a pipe). Safe from any thread while a
  // conversion runs.
  int Percent() const;

  // The outcome of the conversion: read only after seeing its done flag set.
  int ResultCode() const { return Result; }
  int ErrorNumber() const { return Errno; }
  // What to tell the user, e.g. "Cannot write /home/a/out.jpg: No space left on device"; empty on
  // success.
  std::string FailureText() const;

  // Runs the conversion with another kernel than the one chosen for this processor.
  void UseKernel(const kestravo::kernels::Kernel& kernel) { ChosenKernel = &kernel; }

  // Each goes from 0 to 1 once, when its conversion has finished, through RaiseFlag: a release
  // store, so a reader that sees it with an acquire load also sees the result, and a wake for a
  // thread in WaitForFlag on it.
  std::atomic<int32_t> DecodeDone{0};
  std::atomic<int32_t> EncodeDone{0};

  // The input's length when the object was built; all bits set when the input has no length or did
  // not open. Bytes that the file gains later are not converted: encoding stops at this length,
  // decoding at the first line end at or past it.
  uint64_t InputSize = ~uint64_t{0};

  // DecodeTable[c] is the value of the symbol with code c, -1 for every other code below 127.
  int32_t DecodeTable[127];
  char Alphabet[64];
  const char CrChar = 13;
  const char LfChar = 10;
  const char PadChar = 61;

  // Bytes read at a time. With the writes on a helper thread, larger blocks are no faster; these
  // keep the buffers of a conversion small and fully in use from an input of 1 MiB on, so a large
  // file needs no more memory than a small one.
  static constexpr size_t kEncodeBlock = 57 * 8192; // 456 KiB of input, whole lines
  static constexpr size_t kDecodeBlock = 1 << 19;

private:
  struct DecodeState;
  enum class Direction { Encode, Decode };
  // How a conversion loop ended, with the errno of a failure.
  struct LoopResult {
    int code;
    int error;
  };

  void BuildTables();
  int Convert(Direction direction, const char* outputName, int outputFd);
  LoopResult EncodeLoop(TOutputFile& output);
  LoopResult DecodeLoop(TOutputFile& output);
  size_t DecodeBlock(const uint8_t* in, size_t size, uint8_t* out, size_t& written,
                     DecodeState& state) const;
  size_t ReadLine(const uint8_t* in, size_t from, size_t size, uint8_t* out, size_t& written,
                  DecodeState& state) const;

  const kestravo::kernels::Kernel* ChosenKernel;
  std::string InputName;
  std::string OutputName;
  int Result = kDone;
  int Errno = 0;
};
