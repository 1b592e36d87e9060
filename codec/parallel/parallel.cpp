#include "codec/parallel/parallel.h"

#include "platform/posix/syscalls.h"

#include <linux/magic.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kestravo::parallel {
namespace {

constexpr std::size_t kMostThreads = 4; // more contend for the output file's page-cache lock
constexpr std::size_t kMostForced = 16;
constexpr std::uint64_t kLeastBytes = std::uint64_t{16} << 20;

std::size_t Processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return static_cast<std::size_t>(std::max(CPU_COUNT(&set), 1));
}

Tuning FromMachine() {
  std::size_t threads = std::min(kMostThreads, Processors());
  bool mindTheLoad = true;
  if (const char* forced = std::getenv("KESTRAVO_THREADS"); forced != nullptr && *forced != '\0') {
    char* end = nullptr;
    const unsigned long number = std::strtoul(forced, &end, 10);
    if (*end == '\0' && number >= 1) {
      threads = std::min<std::size_t>(number, kMostForced);
      mindTheLoad = false;
    }
  }
  return {threads, kLeastBytes, mindTheLoad};
}

// The cores that nothing but this thread runs on now: the processors less the threads that the
// system counts as running (its load average's fourth field, "running/all"), this one among them.
std::size_t IdleProcessors() {
  const int fd = sys::Open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Processors();
  char text[128];
  const ssize_t size = sys::Read(fd, text, sizeof text - 1);
  sys::Close(fd);
  if (size <= 0) return Processors();
  text[size] = '\0';
  unsigned long running = 0;
  if (std::sscanf(text, "%*s %*s %*s %lu/", &running) != 1 || running == 0) return Processors();
  const std::size_t others = static_cast<std::size_t>(running - 1);
  const std::size_t processors = Processors();
  return others >= processors ? 0 : processors - others;
}

} // namespace

Tuning& CurrentTuning() {
  static Tuning tuning = FromMachine();
  return tuning;
}

std::size_t ThreadsFor(const TFile& input, std::uint64_t size, const TOutputFile& output) {
  const Tuning& tuning = CurrentTuning();
  if (tuning.MostThreads < 2 || !output.IsReplacing() || size == ~std::uint64_t{0} || size == 0 ||
      size < tuning.LeastBytes || input.Length() < 0)
    return 1;
  // On a disk the flush to the disk takes the time, and the file system makes each mapped page
  // writable at a cost that write() does not have: measured there, the threads took 1.5 to 2
  // times as long as the pipeline.
  if (!output.InMemory()) return 1;
  // A file of /proc or /sys may say one length and give other bytes: it is read as a stream.
  struct statfs system;
  if (sys::Fstatfs(input.Handle(), &system) != 0 || system.f_type == PROC_SUPER_MAGIC ||
      system.f_type == SYSFS_MAGIC)
    return 1;
  if (!tuning.MindTheLoad) return tuning.MostThreads;
  // On a busy machine the threads would take turns with other programs' for the same cores.
  const std::size_t idle = IdleProcessors();
  return idle < 2 ? 1 : std::min(tuning.MostThreads, idle);
}

std::uint64_t EncodedSize(std::uint64_t size, const TextLayout& layout) {
  const std::uint64_t symbols = (size + 2) / 3 * 4;
  if (layout.LineLength == 0) return symbols;
  const std::uint64_t lines = (symbols + layout.LineLength - 1) / layout.LineLength;
  return symbols + lines * kernels::LineEndSize(layout.LineEnds);
}

} // namespace kestravo::parallel
