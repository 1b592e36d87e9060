// One real conversion for a fuzz target: the input in a memory file, a B64File on it with a given
// kernel, the output read back from another memory file. With pieces, every read of the input
// delivers a few bytes only, a number drawn from the seed, so blocks end anywhere: between a CR and
// its LF, inside a group, inside a clean line.
#pragma once

#include "codec/b64file.h"
#include "platform/posix/syscalls.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

namespace kestravo::fuzz {

using Way = B64File::Direction;
enum class Reads { Whole, Pieces };

struct Outcome {
  B64File::Outcome code;
  std::string output;
  uint64_t position;
  B64File::SkipReport skipped;

  bool operator==(const Outcome&) const = default;
};

inline std::mt19937_64& PieceSizes() {
  static std::mt19937_64 random;
  return random;
}

// Mostly short reads, now and then a longer one, never empty before the end.
inline ssize_t ReadInPieces(int fd, void* buffer, size_t count) {
  std::mt19937_64& random = PieceSizes();
  const size_t most = random() % 8 == 0 ? 1 + random() % 4096 : 1 + random() % 90;
  return sys::SystemCalls().read(fd, buffer, std::min(count, most));
}

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

inline int MemoryFile(std::string_view contents) {
  const int fd = memfd_create("kestravo-fuzz", MFD_CLOEXEC);
  if (fd < 0) Fail("memfd_create failed");
  for (size_t done = 0; done < contents.size();) {
    const ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    if (n <= 0) Fail("cannot fill a memory file");
    done += static_cast<size_t>(n);
  }
  if (lseek(fd, 0, SEEK_SET) != 0) Fail("lseek failed");
  return fd;
}

inline std::string Contents(int fd) {
  std::string contents;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, buffer, sizeof buffer, at);
    if (n < 0) Fail("cannot read a memory file back");
    if (n == 0) return contents;
    contents.append(buffer, static_cast<size_t>(n));
    at += n;
  }
}

inline Outcome Convert(Way way, std::string_view input, const kernels::Kernel& kernel, Reads reads,
                       uint64_t seed, const B64File::Options& options = {}) {
  const int in = MemoryFile(input);
  const int out = MemoryFile({});
  Outcome outcome{};
  {
    B64File file(in, "input");
    file.UseKernel(kernel);
    file.SetOptions(options);
    const sys::Calls saved = sys::Table();
    if (reads == Reads::Pieces) {
      PieceSizes().seed(seed);
      sys::Table().read = ReadInPieces;
    }
    outcome.code = file.Convert(way, out, "output");
    sys::Table() = saved;
    outcome.position = file.Position();
    outcome.skipped = file.Skipped();
  }
  outcome.output = Contents(out);
  close(in);
  close(out);
  return outcome;
}

// What a fuzz target is given: its last eight bytes seed the sizes of the pieces, the rest is
// the data to convert.
struct Given {
  uint64_t seed;
  std::string data;
};

inline Given Split(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  const uint64_t seed = provider.ConsumeIntegral<uint64_t>();
  return {seed, provider.ConsumeRemainingBytesAsString()};
}

} // namespace kestravo::fuzz

// Each target is one source file that includes this header: the trace lines of its conversions go
// to a queue that no one reads.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("KESTRAVO_TRACE_QUEUE", "/kestravo-fuzz-no-viewer", 1);
  return 0;
}
