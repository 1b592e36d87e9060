// Throughput of every codec kernel that this processor runs, counted on the binary side: encode
// of whole 57-byte blocks into 76-column CR LF lines, and decode of such clean text, on 1 MiB
// (the size of one I/O chunk, held in the caches) and on 256 MiB (streamed from memory).
#include "codec/kernels/avx2.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace kestravo::kernels;

constexpr std::size_t kBlockBytes = 57;
constexpr std::size_t kLineBytes = 78;

struct BenchKernel {
  const char* name;
  bool (*supported)();
  void (*encodeLines)(const std::uint8_t* in, std::size_t lines, std::uint8_t* out);
  DecodeStep (*decodeClean)(const std::uint8_t* in, std::size_t size, std::uint8_t* out);
};

const BenchKernel kKernels[] = {
    {"avx2", Avx2Supported, Avx2EncodeLines, Avx2DecodeClean},
};

// Random bytes in whole blocks and their text, made once per size and shared by all kernels.
struct Sample {
  std::vector<std::uint8_t> binary;
  std::vector<std::uint8_t> text;
  std::vector<std::uint8_t> scratch;
};

const Sample& SampleOf(std::size_t bytes, const BenchKernel& reference) {
  static Sample small, large;
  Sample& sample = bytes <= (1u << 20) ? small : large;
  if (sample.binary.empty()) {
    const std::size_t lines = bytes / kBlockBytes;
    sample.binary.resize(lines * kBlockBytes);
    std::mt19937_64 random(bytes);
    for (auto& byte : sample.binary) byte = static_cast<std::uint8_t>(random());
    sample.text.resize(lines * kLineBytes);
    reference.encodeLines(sample.binary.data(), lines, sample.text.data());
    sample.scratch.resize(sample.text.size());
  }
  return sample;
}

void Encode(benchmark::State& state, const BenchKernel& kernel, std::size_t bytes) {
  Sample& sample = const_cast<Sample&>(SampleOf(bytes, kernel));
  const std::size_t lines = sample.binary.size() / kBlockBytes;
  for (auto _ : state) {
    kernel.encodeLines(sample.binary.data(), lines, sample.scratch.data());
    benchmark::DoNotOptimize(sample.scratch.data());
    benchmark::ClobberMemory();
  }
  if (std::memcmp(sample.scratch.data(), sample.text.data(), sample.text.size()) != 0) {
    state.SkipWithError("the text differs from the reference kernel's");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.binary.size()));
}

void Decode(benchmark::State& state, const BenchKernel& kernel, std::size_t bytes) {
  Sample& sample = const_cast<Sample&>(SampleOf(bytes, kernel));
  DecodeStep step{};
  for (auto _ : state) {
    step = kernel.decodeClean(sample.text.data(), sample.text.size(), sample.scratch.data());
    benchmark::DoNotOptimize(step);
    benchmark::ClobberMemory();
  }
  if (step.consumed != sample.text.size() || step.written != sample.binary.size() ||
      std::memcmp(sample.scratch.data(), sample.binary.data(), sample.binary.size()) != 0) {
    state.SkipWithError("the bytes differ from the input");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sample.binary.size()));
}

}  // namespace

int main(int argc, char** argv) {
  const BenchKernel& reference = kKernels[0];
  for (const BenchKernel& kernel : kKernels) {
    if (!kernel.supported()) continue;
    for (const auto& [label, bytes] : {std::pair{"1MiB", std::size_t{1} << 20},
                                       std::pair{"256MiB", std::size_t{256} << 20}}) {
      (void)reference;
      benchmark::RegisterBenchmark(
          (std::string("encode_crlf76/") + kernel.name + "/" + label).c_str(),
          [&kernel, bytes = bytes](benchmark::State& state) { Encode(state, kernel, bytes); });
      benchmark::RegisterBenchmark(
          (std::string("decode_crlf76/") + kernel.name + "/" + label).c_str(),
          [&kernel, bytes = bytes](benchmark::State& state) { Decode(state, kernel, bytes); });
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
