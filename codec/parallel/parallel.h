// Converting a large file with several threads straight into the output's pages. An encode makes
// the new output file at its final size first, every block allocated, so a full disk fails before
// anything is written; then each thread encodes its own run of whole lines, reading its part of
// the input with pread and writing the text through a window of the output mapped a few hundred
// KiB at a time. A decode of regular text (lines of one width, nothing to skip) decodes slices of
// it in parallel into their places; from the first slice that is not regular, the serial decoder
// goes on. Only a regular input of known size that is large enough to gain goes this way, and only
// into a new file that replaces its target; pipes, devices, standard output and files of /proc
// keep the pipeline of one converting thread. Knows nothing of the conversion's object: it is
// given the files, the kernel, the layout and the stop flag.
#pragma once

#include "codec/kernels/kernel.h"
#include "codec/text_layout.h"
#include "platform/files/input_file.h"
#include "platform/files/output_file.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestravo::parallel {

// How many threads a conversion may use, and from which input size on.
struct Tuning {
  // 4 at most, fewer on a machine with fewer processors; KESTRAVO_THREADS sets another number,
  // 1 keeps every conversion on one converting thread.
  std::size_t MostThreads;
  // An input smaller than this keeps the pipeline: starting threads and mapping windows costs
  // more than it gains below it.
  std::uint64_t LeastBytes;
  // Whether the threads are fewer when other programs keep the cores busy: each takes only a
  // core that nothing else is running on at the start, and with fewer than two the pipeline
  // stays. Off when KESTRAVO_THREADS sets the number.
  bool MindTheLoad = true;
};

// The tuning in force, set from the machine on first use. Tests may change it while no
// conversion runs.
Tuning& CurrentTuning();

// The threads a conversion of `input` (measured as `size` bytes) into `output` takes: 1 when it
// keeps the pipeline.
std::size_t ThreadsFor(const TFile& input, std::uint64_t size, const TOutputFile& output);

// How a parallel conversion ended.
enum class Ended {
  Done,
  Stopped,      // the stop flag was seen
  InputFailed,  // a read failed, or the input was cut short under the readers (TFile::kCutShort)
  OutputFailed, // the output could not be made at its size, mapped or written
  NotTaken,     // nothing was done: the file system allocates no blocks ahead; use the pipeline
};

struct Result {
  Ended How;
  int Error; // the errno of a failure
};

// What an encode needs. The input is read from its start; each thread counts what it has
// encoded with input.Advance.
struct EncodeJob {
  TFile& Input;
  std::uint64_t Size; // the input's length as measured; no byte past it is read
  TOutputFile& Output;
  const kernels::Kernel& Kernel;
  TextLayout Layout;
  std::string_view Prefix; // written in front of the text
  const std::atomic<bool>& Stop;
  std::size_t Threads; // as ThreadsFor gave
};

// The text size that `size` bytes of input give in that layout, the prefix not counted.
std::uint64_t EncodedSize(std::uint64_t size, const TextLayout& layout);

// Encodes the whole input into the output, which must be a new file that nothing was written to.
// Done leaves the output complete at its size, for Close to put in place.
Result Encode(const EncodeJob& job);

// What a parallel decode of regular text needs: where its lines begin in the input, their layout,
// and where their bytes go in the output. The caller has decoded what came before (the start of
// the text, which the serial decoder alone reads) and written it, and goes on serially from where
// this ends.
struct DecodeJob {
  TFile& Input;
  std::uint64_t Size; // the input's length as measured; no byte past it is read
  TOutputFile& Output;
  const kernels::Kernel& Kernel;
  kernels::Alphabet Symbols;
  const std::atomic<bool>& Stop;
  std::size_t Threads;
  std::uint64_t From;       // the input offset of the first line
  std::uint64_t OutFrom;    // the output offset of its bytes: what was written before
  std::size_t Width;        // symbols a line; 0 for text without line ends
  std::string_view LineEnd; // "\r\n", "\n" or "\r"; empty with a width of 0
};

struct DecodeResult {
  Ended How;
  int Error;
  std::uint64_t To;    // the input offset where the serial decoder goes on
  std::uint64_t OutTo; // the output offset where it writes on
};

// Decodes slices of whole lines in parallel, each in its place, for as long as they are regular:
// every line `Width` symbols and its line end, nothing else. Ends at the first slice that is not,
// or before the last bytes that make no whole slice. Done leaves the output `OutTo` bytes long
// with the descriptor's offset there, and the input's offset and position at `To`; NotTaken means
// nothing was done (no room for the output as the text would give it, or nothing regular).
DecodeResult Decode(const DecodeJob& job);

} // namespace kestravo::parallel
