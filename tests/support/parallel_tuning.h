// Sets how many threads a conversion takes and from which input size, for one test, so that
// inputs of a few MiB take the parallel path (or keep the pipeline, with one thread); the
// tuning in force before comes back when the test ends.
#pragma once

#include "codec/parallel/parallel.h"

#include <cstddef>
#include <cstdint>

namespace kestravo::test {

class ParallelTuning {
public:
  ParallelTuning(std::size_t threads, std::uint64_t leastBytes) : Saved(parallel::CurrentTuning()) {
    parallel::CurrentTuning() = {threads, leastBytes};
  }
  ParallelTuning(const ParallelTuning&) = delete;
  ParallelTuning& operator=(const ParallelTuning&) = delete;
  ~ParallelTuning() { parallel::CurrentTuning() = Saved; }

private:
  parallel::Tuning Saved;
};

} // namespace kestravo::test
