// Encode with several threads into the output's pages. The input is cut into units of whole
// lines that hold whole groups (one line when its length is a multiple of four, else the few lines
// that make one), so every unit starts a line and its text has a known size and place. Each thread
// takes one run of units, the last also the bytes after the last whole unit, and encodes its run a
// chunk at a time: the chunk read with pread, its text written straight through a window mapped
// over its place in the output. The output was made at its final size before.
#include "codec/parallel/parallel.h"

#include "platform/posix/bus_error_guard.h"
#include "platform/posix/page_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>
#include <vector>

namespace kestravo::parallel {
namespace {

// Input bytes a thread encodes at a time, at most. Each chunk costs a mapping of its window and
// its unmapping, which stops the other threads for a moment; 1 MiB (and its 1.4 MiB of text) is
// where larger ones gain no more, and keeps what the threads hold to about 10 MiB.
constexpr std::uint64_t kChunkBytes = 1024 * 1024;

struct Plan {
  std::uint64_t UnitIn;  // input bytes of a unit
  std::uint64_t UnitOut; // the text they give, line ends included
  std::uint64_t Units;   // whole units in the input
  std::uint64_t Prefix;
  std::uint64_t Total; // the size of the output
};

Plan PlanFor(const EncodeJob& job) {
  const TextLayout& layout = job.Layout;
  Plan plan{};
  if (layout.LineLength == 0) {
    plan.UnitIn = 3;
    plan.UnitOut = 4;
  } else {
    // The fewest lines whose symbols make whole groups.
    const std::uint64_t width = layout.LineLength;
    const std::uint64_t lines = 4 / std::gcd(width, std::uint64_t{4});
    plan.UnitIn = lines * width / 4 * 3;
    plan.UnitOut = lines * (width + kernels::LineEndSize(layout.LineEnds));
  }
  plan.Units = job.Size / plan.UnitIn;
  plan.Prefix = job.Prefix.size();
  plan.Total = plan.Prefix + EncodedSize(job.Size, layout);
  return plan;
}

// One chunk of a run: the input it reads and the range of the output its text fills.
struct Part {
  std::uint64_t From;  // input offset
  std::uint64_t Count; // input bytes
  std::uint64_t At;    // output offset, 0 for the first part, which holds the prefix
  std::uint64_t Size;  // output bytes
  bool Finish;         // the last part: pads and ends the text's last line
};

// What the threads of one encode share: the job, its plan and the first failure.
class Encoding {
public:
  Encoding(const EncodeJob& job, const Plan& plan, std::size_t runs)
      : Job(job), Layout(plan), Runs(runs),
        ChunkUnits(std::max<std::uint64_t>(1, kChunkBytes / plan.UnitIn)) {}

  // The parts of run `run`, one at a time: false when it has none at `index`.
  bool PartOf(std::size_t run, std::uint64_t index, Part& part) const;

  // Encodes the parts of run `run`.
  void Run(std::size_t run);

  Result Outcome() const {
    if (Failed.load(std::memory_order_relaxed)) return First;
    if (Job.Stop.load(std::memory_order_relaxed)) return {Ended::Stopped, 0};
    return {Ended::Done, 0};
  }

  void Fail(Ended how, int error) {
    {
      const std::lock_guard<std::mutex> lock(Guard);
      if (!Failed.load(std::memory_order_relaxed)) First = {how, error};
      Failed.store(true, std::memory_order_relaxed);
    }
  }

private:
  bool ShouldEnd() const {
    return Failed.load(std::memory_order_relaxed) || Job.Stop.load(std::memory_order_relaxed);
  }
  bool ReadPart(std::uint8_t* buffer, const Part& part);
  bool WritePart(TextWriter& text, const std::uint8_t* buffer, const Part& part);

  const EncodeJob& Job;
  const Plan Layout;
  const std::size_t Runs;
  const std::uint64_t ChunkUnits;
  std::atomic<bool> Failed{false};
  std::mutex Guard;
  Result First{Ended::Done, 0};
};

bool Encoding::PartOf(std::size_t run, std::uint64_t index, Part& part) const {
  const std::uint64_t from = Layout.Units * run / Runs;
  const std::uint64_t to = Layout.Units * (run + 1) / Runs;
  const std::uint64_t unit = from + index * ChunkUnits;
  if (unit < to) {
    const std::uint64_t units = std::min(ChunkUnits, to - unit);
    part.From = unit * Layout.UnitIn;
    part.Count = units * Layout.UnitIn;
    part.At = unit == 0 ? 0 : Layout.Prefix + unit * Layout.UnitOut;
    part.Size = Layout.Prefix + (unit + units) * Layout.UnitOut - part.At;
    part.Finish = false;
    return true;
  }
  // After the last whole unit, the last run has the bytes left: a last line, shorter or ending
  // inside a group.
  const std::uint64_t parts = (to - from + ChunkUnits - 1) / ChunkUnits;
  const std::uint64_t at = Layout.Prefix + Layout.Units * Layout.UnitOut;
  if (run + 1 != Runs || index != parts || at == Layout.Total) return false;
  part.From = Layout.Units * Layout.UnitIn;
  part.Count = Job.Size - part.From;
  part.At = at;
  part.Size = Layout.Total - at;
  part.Finish = true;
  return true;
}

bool Encoding::ReadPart(std::uint8_t* buffer, const Part& part) {
  int error = 0;
  const int64_t got = Job.Input.ReadAt(buffer, part.Count, part.From, error);
  if (got < 0) {
    Fail(Ended::InputFailed, error);
    return false;
  }
  // Another thread may have read further already: what was read cannot be made one text.
  if (static_cast<std::uint64_t>(got) < part.Count) {
    Fail(Ended::InputFailed, TFile::kCutShort);
    return false;
  }
  return true;
}

bool Encoding::WritePart(TextWriter& text, const std::uint8_t* buffer, const Part& part) {
  const TOutputFile::Window window = Job.Output.Map(part.At, part.Size);
  if (window.Data() == nullptr) {
    Fail(Ended::OutputFailed, window.Error());
    return false;
  }
  std::uint8_t* const out = window.Data();
  const std::string_view prefix = part.At == 0 ? Job.Prefix : std::string_view();
  auto work = [&] {
    if (!prefix.empty()) std::memcpy(out, prefix.data(), prefix.size());
    const std::size_t whole = part.Count / 3 * 3;
    std::uint8_t* next = out + prefix.size();
    next += text.Encode(buffer, whole, next);
    if (part.Finish) text.Finish(buffer + whole, part.Count - whole, next);
  };
  // A page the file system cannot give any more (the disk failed, the file was cut under the
  // mapping) is a bus error on the access: the part fails as a write would.
  if (!RunCatchingBusErrors(out, part.Size, work)) {
    Fail(Ended::OutputFailed, Job.Output.FaultError());
    return false;
  }
  return true;
}

void Encoding::Run(std::size_t run) {
  const PageBuffer buffer(ChunkUnits * Layout.UnitIn);
  if (!buffer) {
    Fail(Ended::OutputFailed, ENOMEM);
    return;
  }
  TextWriter text(Job.Kernel, Job.Layout);
  Part part{};
  for (std::uint64_t index = 0; PartOf(run, index, part); ++index) {
    if (ShouldEnd()) return;
    if (!ReadPart(buffer.Data(), part) || !WritePart(text, buffer.Data(), part)) return;
    Job.Input.Advance(part.Count);
  }
}

} // namespace

Result Encode(const EncodeJob& job) {
  const Plan plan = PlanFor(job);
  const std::size_t runs = std::max<std::size_t>(1, job.Threads);
  if (!job.Output.Reserve(plan.Total)) {
    const int error = job.Output.Error();
    // A file system that allocates no blocks ahead is written by the pipeline instead: nothing
    // has been written yet, and the pipeline writes the file to the size it has now.
    if (error == EOPNOTSUPP) return {Ended::NotTaken, 0};
    return {Ended::OutputFailed, error};
  }
  Encoding encoding(job, plan, runs);
  std::vector<std::thread> helpers;
  std::size_t started = 1; // run 0 is the calling thread's
  for (; started < runs; ++started) {
    try {
      helpers.emplace_back([&encoding, started] { encoding.Run(started); });
    } catch (const std::system_error&) {
      break;
    }
  }
  encoding.Run(0);
  // The runs whose thread could not be started, one after another.
  for (std::size_t run = started; run < runs; ++run)
    encoding.Run(run);
  for (std::thread& helper : helpers)
    helper.join();
  return encoding.Outcome();
}

} // namespace kestravo::parallel
