// One conversion job: the input file, the Base64 tables, the done flags and the share of the input
// consumed. A worker thread runs Encode or Decode once while another thread may watch Percent and
// the direction's done flag. Knows nothing of windows and starts no thread.
//
// Encode writes MIME Base64 text unless told otherwise (SetOptions): lines of 76 characters, each
// (the last, shorter one too) ended by CR LF. Decode reads any Base64 text: a line ends at CR LF,
// CR or LF; symbols are taken in groups of four across lines; padding (one "=" after three
// symbols, two after two) ends the group in progress as the text's end would, so texts joined one
// after another decode whole; every other byte is skipped. What it skips apart from line ends,
// blanks, tabs and padding is counted (Skipped, SkipText), a stray "=" included, and a strict
// decode fails on it instead. A text that begins with the header of a data
// URI, "data:image/png;base64,", decodes the data after it (MediaType tells the type).
//
// Output goes to a new file that replaces the target only when it is complete, so input and output
// may be the same file and a failed or stopped conversion leaves the target as it was. Written
// straight through to a descriptor, a device or a pipe, what was written stays.
#pragma once

#include "codec/kernels/kernel.h"
#include "codec/text_layout.h"
#include "codec/wrappers/start_plan.h"
#include "codec/wrappers/what_was_read.h"
#include "platform/files/input_file.h"
#include "platform/files/output_file.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

namespace kestravo {
class SerialDecoder;
}

class B64File : public TFile {
public:
  // How a conversion ended.
  enum class Outcome {
    Done,
    OutputNotOpened,  // the output file cannot be opened
    InputNotOpen,     // the input file failed to open
    OutputNotWritten, // a write, flush, sync, close or rename failed
    InputNotRead,     // a read of the input failed
    Stopped,          // Stop() ended the conversion; FailureText() is empty
    NotBase64,        // a strict decode met bytes that are not Base64
    DataNotBase64,    // the text begins with a data URI whose data is not Base64
    Damaged,          // a group of the text holds a single symbol, whose bits would be lost
  };

  // The number a worker thread returns for an outcome: 0 when done, -1 when the output cannot be
  // opened, -2 when the input is not open, -3 to -8 for the others in the order above.
  static int ReturnCode(Outcome outcome);

  enum class Direction { Encode, Decode };

  // Lenient decoding skips what is not Base64 and reports it in Skipped(), but fails with
  // Damaged on a group of a single symbol ("Cannot decode photo.b64: the text is damaged at byte
  // 16: a group holds a single symbol"); Forgiving decodes the rest all the same. Strict stops at
  // the first fault, a skipped byte, a single symbol or padding bits that are not zero ("SB=="),
  // with NotBase64: no output file is made, and a descriptor keeps the whole groups before the
  // fault. FailureText() says e.g. "Cannot decode photo.b64: 1234 bytes are not Base64, the first
  // at byte 17".
  enum class Strictness { Lenient, Strict, Forgiving };

  // What a decode skipped apart from line ends, blanks, tabs and padding: how many bytes, the
  // offset of the first one in the input (counted from 0, where reading started), and whether a
  // group ended holding a single symbol, whose 6 bits give no byte.
  // Also where the first group of a single symbol began, and whether (and where) a last group
  // dropped padding bits that were not zero.
  struct SkipReport {
    uint64_t Count = 0;
    uint64_t FirstOffset = 0;
    bool LoneSymbol = false;
    uint64_t LoneOffset = 0;
    bool PadBits = false;
    uint64_t PadBitsOffset = 0;

    bool operator==(const SkipReport&) const = default;
  };

  // Opens the input file. A failure shows later, as the result of the conversion.
  explicit B64File(const char* inputPath);

  // Reads an already open descriptor, such as standard input, which stays open. A pipe has no
  // length: its conversion runs to the end of its input. `inputName` names it in messages.
  B64File(int inputFd, const char* inputName);

  // Reads `length` bytes of a file from `offset` on as if they were the whole input, such as the
  // encoded text of one part of a mail. The descriptor is the object's from then on: it moves the
  // descriptor's offset, so it must be one of its own (not a dup of one that another reads).
  B64File(int inputFd, const char* inputName, uint64_t offset, uint64_t length);

  B64File(const B64File&) = delete;
  B64File& operator=(const B64File&) = delete;

  // Converts the whole input into a file that then replaces outputPath. Returns the outcome,
  // stores it with the system's reason, and sets the direction's done flag as its last access to
  // the object, whatever the outcome.
  Outcome Convert(Direction direction, const char* outputPath);

  // The same, writing straight through to an open descriptor such as standard output, which stays
  // open. `outputName` names it in trace lines and messages.
  Outcome Convert(Direction direction, int outputFd, const char* outputName);

  Outcome Encode(const char* outputPath) { return Convert(Direction::Encode, outputPath); }
  Outcome Decode(const char* outputPath) { return Convert(Direction::Decode, outputPath); }
  Outcome Encode(int outputFd, const char* outputName) {
    return Convert(Direction::Encode, outputFd, outputName);
  }
  Outcome Decode(int outputFd, const char* outputName) {
    return Convert(Direction::Decode, outputFd, outputName);
  }

  // Asks the conversion to end; safe from any thread, before or while it runs. It ends at its next
  // block, or within a tenth of a second while it waits for input that does not come, with
  // Outcome::Stopped. Whatever it has written is dropped, as after a failure.
  void Stop() { StopWanted.store(true, std::memory_order_relaxed); }

  // Set before the conversion starts; Lenient unless set.
  void SetStrictness(Strictness strictness) { Strict = strictness; }

  // Whether an output file may take the place of an existing one; Replace unless set. With Keep a
  // name that exists fails as OutputNotOpened with EEXIST ("File exists"), and nothing is written.
  using ExistingOutput = TOutputFile::Existing;
  void SetExistingOutput(ExistingOutput existing) { Existing = existing; }

  // How the text is written and read. Symbols (the alphabet) holds for both directions: the URL
  // alphabet reads "-" and "_" as symbols and "+" and "/" as bytes that are not Base64. The line
  // length and the line end are for encoding; decoding takes any. Prefix is written before the
  // encoded text, as "data:image/png;base64," makes it a data URI.
  // Suffix is written after it, as "-----END CERTIFICATE-----\n" ends a PEM block. A decode
  // reads the URL alphabet when Symbols says so, else the one DecodeAlphabet chooses: by default
  // the one the text shows.
  struct Options : kestravo::TextLayout {
    std::string Prefix;
    std::string Suffix;
    kestravo::wrappers::AlphabetChoice DecodeAlphabet = kestravo::wrappers::AlphabetChoice::Guess;
  };
  // Set before the conversion starts; the MIME layout and the standard alphabet unless set.
  void SetOptions(Options options) { Settings = std::move(options); }
  const Options& GetOptions() const { return Settings; }

  // After a decode of a data URI: its media type in lower case, such as "image/png", empty when
  // its header names none; and whether the text was one. Read only after seeing the done flag.
  const std::string& MediaType() const { return Found.MediaType; }
  bool WasDataUri() const { return Found.Kind == kestravo::wrappers::Container::DataUri; }
  // After a decode: what held the Base64 (PEM blocks and their labels, a uuencode -m text and its
  // name, a data URI, an enclosure) and the alphabet read. Read only after seeing the done flag.
  const kestravo::wrappers::WhatWasRead& What() const { return Found; }

  // The percentage of the input consumed: 100 × position / length, from the length as it is now;
  // for an input without a length (a pipe) or one whose length is 0 (empty, or a file of /proc
  // that reports no size), 0 until the conversion has ended and 100 then. Safe from any thread
  // while a conversion runs.
  int Percent() const;

  // The outcome of the conversion: read only after seeing its done flag set.
  Outcome Result() const { return Ended; }
  int ErrorNumber() const { return Errno; }
  // What to tell the user, e.g. "Cannot write /home/a/out.jpg: No space left on device"; empty on
  // success and for a stopped conversion, which is no failure to report.
  // The names as they may be shown (controls and reordering characters escaped).
  std::string FailureText() const;
  // The same with the files named as the caller shows them, such as quoted.
  // After a program's name ("kestravo-cli: cannot write …") a text may start otherwise than as a
  // sentence of its own.
  enum class TextStart { Sentence, AfterProgramName };
  std::string FailureText(const std::string& inputName, const std::string& outputName,
                          TextStart start = TextStart::Sentence) const;

  // Why a decode of that outcome failed, as FailureText says after the input's name ("the text
  // is damaged at byte 16: a group holds a single symbol"); for one that succeeded, what it
  // skipped; empty when there is nothing to say.
  static std::string DecodeProblem(Outcome outcome, kestravo::wrappers::Refusal why,
                                   const SkipReport& skips);

  // What the decode skipped; read only after seeing its done flag set. All zero after an encode.
  SkipReport Skipped() const { return Skips; }
  // The same for the user, e.g. "1234 bytes are not Base64 and were skipped, the first at byte
  // 17"; empty when nothing was skipped.
  std::string SkipText() const;

  // Runs the conversion with another kernel than the one chosen for this processor.
  void UseKernel(const kestravo::kernels::Kernel& kernel) { ChosenKernel = &kernel; }

  // Each goes from 0 to 1 once, when its conversion has finished, through RaiseFlag: a release
  // store, so a reader that sees it with an acquire load also sees the result, and a wake for a
  // thread in WaitForFlag on it.
  const std::atomic<int32_t>& DecodeDone() const { return DecodeFlag; }
  const std::atomic<int32_t>& EncodeDone() const { return EncodeFlag; }
  const std::atomic<int32_t>& DoneFlag(Direction direction) const {
    return direction == Direction::Encode ? EncodeFlag : DecodeFlag;
  }

  // The input's length when the object was built; all bits set when the input has no length or did
  // not open. Bytes that the file gains later are not converted: encoding stops at this length,
  // decoding at the first line end at or past it. A length of 0 sets no end: many files of /proc
  // and /sys report 0 and have content, so such a file is read to its end, like a pipe.
  uint64_t InputSize() const { return MeasuredSize; }

  static constexpr char CrChar = 13;
  static constexpr char LfChar = 10;
  static constexpr char PadChar = 61;

  // Bytes read at a time. With the writes on a helper thread, larger blocks are no faster; these
  // keep the buffers of a conversion small and fully in use from an input of 1 MiB on, so a large
  // file needs no more memory than a small one. Both are whole pages of 4 KiB, so every read
  // fills page-aligned memory and starts on a page of the file.
  static constexpr size_t kEncodeBlock = 57 * 8192; // 456 KiB of input, whole lines
  static constexpr size_t kDecodeBlock = 1 << 19;

private:
  // How a conversion loop ended, with the errno of a failure.
  struct LoopResult {
    Outcome outcome;
    int error;
  };

  void MeasureInput();
  Outcome Run(Direction direction, const char* outputName, int outputFd);
  // Where reading ends as measured: InputSize, or no end for a length of 0.
  uint64_t ReadLimit() const { return MeasuredSize == 0 ? ~uint64_t{0} : MeasuredSize; }
  // The block to read in: `most`, or the whole pages that an input measured as smaller fills, so
  // that a small file takes small buffers.
  size_t BlockFor(size_t most) const;
  // Reads the next block, first waiting for the input to become readable while no stop comes;
  // -1 with stopped set when a stop came first.
  int64_t ReadBlock(uint8_t* buffer, size_t count, bool& stopped);
  LoopResult EncodeLoop(TOutputFile& output);
  LoopResult DecodeLoop(TOutputFile& output);
  bool DecodeInParallel(TOutputFile& output, kestravo::SerialDecoder& decoder, LoopResult& ended);

  const kestravo::kernels::Kernel* ChosenKernel;
  std::string InputName;
  std::string OutputName;
  Outcome Ended = Outcome::Done;
  int Errno = 0;
  std::atomic<int32_t> DecodeFlag{0};
  std::atomic<int32_t> EncodeFlag{0};
  uint64_t MeasuredSize = ~uint64_t{0};
  std::atomic<bool> StopWanted{false};
  Strictness Strict = Strictness::Lenient;
  ExistingOutput Existing = ExistingOutput::Replace;
  bool Ranged = false;     // the input is a range of its file, which ends at RangeEnd
  uint64_t RangeEnd = 0;   // an offset in the file, past the range's last byte
  int RangeError = 0;      // why the range could not be reached
  Options Settings;
  kestravo::wrappers::WhatWasRead Found;
  kestravo::wrappers::Refusal Refused = kestravo::wrappers::Refusal::None;
  SkipReport Skips;
};
