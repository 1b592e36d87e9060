// Decode of regular text with several threads. The text from the first line on is cut into slices
// of whole lines, a multiple of four lines each, so every slice starts a line and a group and its
// bytes have a known size and place. The threads take the slices in turn (thread t slices t, t +
// threads, ...); each reads its slice with pread, checks that every line ends where the width says
// with the line end of the first, and has the kernel decode it: the slice is regular when the
// kernel took all of it, skipped nothing and gave three bytes for every four symbols the lines
// hold, so no blank, stray byte or "=" is in it. Its bytes then go through a window mapped over
// their place. The first slice that is not regular, or cannot be read whole, ends the region:
// what the slices after it wrote is cut away, and the serial decoder goes on from its start, so
// it meets that slice and all after it as it would have without this.
#include "codec/parallel/parallel.h"

#include "platform/posix/bus_error_guard.h"
#include "platform/posix/page_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace kestravo::parallel {
namespace {

// Input bytes a slice holds at most.
constexpr std::uint64_t kSliceBytes = 1024 * 1024;

class Decoding {
public:
  Decoding(const DecodeJob& job) : Job(job) {
    LineBytes = job.Width == 0 ? 4 : job.Width + job.LineEnd.size();
    const std::uint64_t quads = std::max<std::uint64_t>(1, kSliceBytes / (4 * LineBytes));
    SliceIn = quads * 4 * LineBytes;
    SliceOut = job.Width == 0 ? SliceIn / 4 * 3 : quads * job.Width * 3;
    Slices = (job.Size - job.From) / SliceIn;
    FirstIrregular.store(Slices);
  }

  std::uint64_t SliceCount() const { return Slices; }
  std::uint64_t OutputSize() const { return Job.OutFrom + Slices * SliceOut; }

  // Decodes slices run, run + runs, ... until one is not regular or the region ends.
  void Run(std::size_t run, std::size_t runs);

  // The slices before the first that was not regular.
  std::uint64_t Regular() const { return FirstIrregular.load(); }
  std::uint64_t InputAfter(std::uint64_t slices) const { return Job.From + slices * SliceIn; }
  std::uint64_t OutputAfter(std::uint64_t slices) const { return Job.OutFrom + slices * SliceOut; }

  bool Failed(Result& result) const {
    const std::lock_guard<std::mutex> lock(Guard);
    result = First;
    return First.How != Ended::Done;
  }

private:
  void Fail(Ended how, int error) {
    const std::lock_guard<std::mutex> lock(Guard);
    if (First.How == Ended::Done) First = {how, error};
    Ending.store(true);
  }
  void Irregular(std::uint64_t slice) {
    std::uint64_t first = FirstIrregular.load();
    while (slice < first && !FirstIrregular.compare_exchange_weak(first, slice)) {
    }
  }
  bool LinesEndInPlace(const std::uint8_t* in) const;
  bool DecodeSlice(std::uint64_t slice, std::uint8_t* in, std::uint8_t* bytes);

  const DecodeJob& Job;
  std::uint64_t LineBytes = 0;
  std::uint64_t SliceIn = 0;
  std::uint64_t SliceOut = 0;
  std::uint64_t Slices = 0;
  std::atomic<std::uint64_t> FirstIrregular{0};
  std::atomic<bool> Ending{false};
  mutable std::mutex Guard;
  Result First{Ended::Done, 0};
};

bool Decoding::LinesEndInPlace(const std::uint8_t* in) const {
  if (Job.Width == 0) return true; // the kernel's count of bytes shows any line end
  const std::size_t end = Job.LineEnd.size();
  const std::uint8_t first = static_cast<std::uint8_t>(Job.LineEnd[0]);
  const std::uint8_t last = static_cast<std::uint8_t>(Job.LineEnd[end - 1]);
  for (std::uint64_t at = Job.Width; at < SliceIn; at += LineBytes)
    if (in[at] != first || in[at + end - 1] != last) return false;
  return true;
}

// False when the decode is to end: a failure or a stop.
bool Decoding::DecodeSlice(std::uint64_t slice, std::uint8_t* in, std::uint8_t* bytes) {
  int error = 0;
  const int64_t got = Job.Input.ReadAt(in, SliceIn, InputAfter(slice), error);
  if (got < 0) {
    Fail(Ended::InputFailed, error);
    return false;
  }
  // Cut short under the reader: the serial decoder reads on from there and meets the end.
  if (static_cast<std::uint64_t>(got) < SliceIn || !LinesEndInPlace(in)) {
    Irregular(slice);
    return true;
  }
  // A CR at the end of what the kernel is given is left to its caller: the slice's last CR is
  // known to be in place already.
  const std::size_t take = Job.LineEnd == "\r" ? SliceIn - 1 : SliceIn;
  const kernels::DecodeStep step = Job.Kernel.DecodeClean(in, take, bytes, Job.Symbols);
  if (step.consumed != take || step.skipped != 0 || step.written != SliceOut) {
    Irregular(slice);
    return true;
  }
  const TOutputFile::Window window = Job.Output.Map(OutputAfter(slice), SliceOut);
  if (window.Data() == nullptr) {
    Fail(Ended::OutputFailed, window.Error());
    return false;
  }
  std::uint8_t* const out = window.Data();
  const std::size_t size = SliceOut;
  auto copy = [&] { std::memcpy(out, bytes, size); };
  if (!RunCatchingBusErrors(out, size, copy)) {
    Fail(Ended::OutputFailed, Job.Output.FaultError());
    return false;
  }
  Job.Input.Advance(SliceIn);
  return true;
}

void Decoding::Run(std::size_t run, std::size_t runs) {
  const PageBuffer in(SliceIn);
  const PageBuffer bytes(SliceIn / 4 * 3 + 64); // room for the kernel's scratch
  if (!in || !bytes) {
    Fail(Ended::OutputFailed, ENOMEM);
    return;
  }
  for (std::uint64_t slice = run; slice < FirstIrregular.load(); slice += runs) {
    if (Ending.load()) return;
    if (Job.Stop.load(std::memory_order_relaxed)) {
      Fail(Ended::Stopped, 0);
      return;
    }
    if (!DecodeSlice(slice, in.Data(), bytes.Data())) return;
  }
}

} // namespace

DecodeResult Decode(const DecodeJob& job) {
  const DecodeResult notTaken{Ended::NotTaken, 0, job.From, job.OutFrom};
  if (job.From >= job.Size) return notTaken;
  Decoding decoding(job);
  if (decoding.SliceCount() < 2) return notTaken;
  // Made at the size that regular text to the last slice would give; what is not regular is cut
  // away again. A disk too full for that keeps the serial decoder, which may still fit.
  if (!job.Output.Reserve(decoding.OutputSize())) {
    if (!job.Output.EndWindowsAt(job.OutFrom))
      return {Ended::OutputFailed, job.Output.Error(), job.From, job.OutFrom};
    return notTaken;
  }
  const std::size_t runs = std::max<std::size_t>(1, job.Threads);
  std::vector<std::thread> helpers;
  std::size_t started = 1;
  for (; started < runs; ++started) {
    try {
      helpers.emplace_back([&decoding, started, runs] { decoding.Run(started, runs); });
    } catch (const std::system_error&) {
      break;
    }
  }
  // The runs whose thread could not be started are the calling thread's too.
  for (std::size_t run = 0; run < runs; run += run == 0 ? started : 1)
    decoding.Run(run, runs);
  for (std::thread& helper : helpers)
    helper.join();
  Result failure{Ended::Done, 0};
  if (decoding.Failed(failure)) return {failure.How, failure.Error, job.From, job.OutFrom};
  const std::uint64_t regular = decoding.Regular();
  const std::uint64_t to = decoding.InputAfter(regular);
  const std::uint64_t outTo = decoding.OutputAfter(regular);
  if (!job.Output.EndWindowsAt(outTo)) return {Ended::OutputFailed, job.Output.Error(), to, outTo};
  if (!job.Input.SeekTo(to)) return {Ended::InputFailed, job.Input.Error(), to, outTo};
  return {Ended::Done, 0, to, outTo};
}

} // namespace kestravo::parallel
