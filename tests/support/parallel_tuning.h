// Sets how many threads a conversion takes and from which input size, for one test, so that
// inputs of a few MiB take the parallel path (or keep the pipeline, with one thread) when they go
// into a file in memory; the tuning in force before comes back when the test ends.
#pragma once

#include "codec/parallel/parallel.h"

#include <cstddef>
#include <cstdint>

namespace kestravo::test {

// The parallel path writes only into files in memory: its tests make their files here (tmpfs).
inline constexpr char kMemoryFolder[] = "/dev/shm";

class ParallelTuning {
public:
  ParallelTuning(std::size_t threads, std::uint64_t leastBytes) : Saved(parallel::CurrentTuning()) {
    parallel::CurrentTuning() = {threads, leastBytes, false};
  }
  ParallelTuning(const ParallelTuning&) = delete;
  ParallelTuning& operator=(const ParallelTuning&) = delete;
  ~ParallelTuning() { parallel::CurrentTuning() = Saved; }

private:
  parallel::Tuning Saved;
};

} // namespace kestravo::test
