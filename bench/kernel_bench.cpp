// Throughput of every codec kernel that this processor runs, counted on the binary side: encode
// of whole 57-byte blocks into 76-column CR LF lines, and decode of such clean text, on 1 MiB
// (the size of one I/O chunk, held in the caches) and on 256 MiB (streamed from memory).
#include "codec/kernels/kernel.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace kestravo::kernels;

// Random bytes in whole blocks and their text by the scalar kernel, made once per size and shared
// by all kernels; the scratch buffer takes each kernel's output.
struct Sample {
  std::vector<std::uint8_t> binary;
  std::vector<std::uint8_t> text;
  std::vector<std::uint8_t> scratch;
};

Sample& SampleOf(std::size_t bytes) {
  static Sample small, large;
  Sample& sample = bytes <= (std::size_t{1} << 20) ? small : large;
  if (sample.binary.empty()) {
    const std::size_t lines = bytes / kBlockBytes;
    sample.binary.resize(lines * kBlockBytes);
    std::mt19937_64 random(bytes);
    for (auto& byte : sample.binary)
      byte = static_cast<std::uint8_t>(random());
    sample.text.resize(lines * kLineBytes);
    ScalarEncodeLines(sample.binary.data(), lines, sample.text.data());
    sample.scratch.resize(sample.text.size());
  }
  return sample;
}

// Throughput in GiB/s (bytes_per_second) and in GB/s (the GB counter), on the binary side.
void CountBinaryBytes(benchmark::State& state, std::size_t bytes) {
  const double total = static_cast<double>(state.iterations()) * static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(total));
  state.counters["GB"] = benchmark::Counter(total / 1e9, benchmark::Counter::kIsRate);
}

void Encode(benchmark::State& state, const Kernel& kernel, std::size_t bytes) {
  Sample& sample = SampleOf(bytes);
  const std::size_t lines = sample.binary.size() / kBlockBytes;
  for (auto _ : state) {
    kernel.EncodeLines(sample.binary.data(), lines, sample.scratch.data());
    benchmark::DoNotOptimize(sample.scratch.data());
    benchmark::ClobberMemory();
  }
  if (std::memcmp(sample.scratch.data(), sample.text.data(), sample.text.size()) != 0) {
    state.SkipWithError("the text differs from the scalar kernel's");
  }
  CountBinaryBytes(state, sample.binary.size());
}

void Decode(benchmark::State& state, const Kernel& kernel, std::size_t bytes) {
  Sample& sample = SampleOf(bytes);
  DecodeStep step{};
  for (auto _ : state) {
    step = kernel.DecodeClean(sample.text.data(), sample.text.size(), sample.scratch.data());
    benchmark::DoNotOptimize(step);
    benchmark::ClobberMemory();
  }
  if (step.consumed != sample.text.size() || step.written != sample.binary.size() ||
      std::memcmp(sample.scratch.data(), sample.binary.data(), sample.binary.size()) != 0) {
    state.SkipWithError("the bytes differ from the input");
  }
  CountBinaryBytes(state, sample.binary.size());
}

} // namespace

int main(int argc, char** argv) {
  for (const Kernel* kernel : SupportedKernels()) {
    for (const auto& [label, bytes] :
         {std::pair{"1MiB", std::size_t{1} << 20}, std::pair{"256MiB", std::size_t{256} << 20}}) {
      benchmark::RegisterBenchmark(
          (std::string("encode_crlf76/") + kernel->Name + "/" + label).c_str(),
          [kernel, bytes = bytes](benchmark::State& state) { Encode(state, *kernel, bytes); });
      benchmark::RegisterBenchmark(
          (std::string("decode_crlf76/") + kernel->Name + "/" + label).c_str(),
          [kernel, bytes = bytes](benchmark::State& state) { Decode(state, *kernel, bytes); });
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
