// Throughput of every codec kernel that this processor runs, counted on the binary side: encode
// of whole blocks into lines of each layout (76-column CR LF, 76 and 64 columns LF, 50 columns
// CR LF, one line), and decode of such clean text and of text with a blank in each line, on
// 1 MiB (the size of one I/O chunk, held in the caches) and on 256 MiB (streamed from memory).
// Decode is the kernel alone: where it stops, the rows show how far it got.
#include "codec/kernels/kernel.h"
#include "codec/text_layout.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kestravo::kernels;
using kestravo::TextLayout;
using kestravo::TextWriter;

struct Layout {
  const char* name;
  TextLayout layout;
  std::size_t blankAt = 0; // a blank after this many symbols of each line (decode only), or none
};

const Layout kLayouts[] = {
    {"crlf76", {Alphabet::Standard, 76, LineEnd::CrLf}},
    {"lf76", {Alphabet::Standard, 76, LineEnd::Lf}},
    {"lf64", {Alphabet::Standard, 64, LineEnd::Lf}},
    {"crlf50", {Alphabet::Standard, 50, LineEnd::CrLf}},
    {"lf50", {Alphabet::Standard, 50, LineEnd::Lf}},
    {"oneline", {Alphabet::Standard, 0, LineEnd::Lf}},
    {"url_lf76", {Alphabet::Url, 76, LineEnd::Lf}},
    {"blank_crlf76", {Alphabet::Standard, 76, LineEnd::CrLf}, 37},
    {"blank70_lf50", {Alphabet::Standard, 50, LineEnd::Lf}, 45},
};

// Random bytes in whole groups and their text of one layout by the scalar kernel, made once per
// size and layout and shared by all kernels; the scratch buffer takes each kernel's output.
struct Sample {
  std::vector<std::uint8_t> binary;
  std::vector<std::uint8_t> text;
  std::vector<std::uint8_t> scratch;
};

Sample& SampleOf(std::size_t bytes, const Layout& layout) {
  static std::vector<std::pair<std::string, Sample>> samples;
  const std::string key = std::string(layout.name) + "/" + std::to_string(bytes);
  for (auto& [name, sample] : samples)
    if (name == key) return sample;
  samples.reserve(2 * std::size(kLayouts));
  Sample& sample = samples.emplace_back(key, Sample{}).second;
  sample.binary.resize(bytes / kBlockBytes * kBlockBytes);
  std::mt19937_64 random(bytes);
  for (auto& byte : sample.binary)
    byte = static_cast<std::uint8_t>(random());
  TextWriter writer(kScalarKernel, layout.layout);
  sample.text.resize(writer.MostText(sample.binary.size()));
  std::size_t size = writer.Encode(sample.binary.data(), sample.binary.size(), sample.text.data());
  size += writer.Finish(nullptr, 0, sample.text.data() + size);
  sample.text.resize(size);
  if (layout.blankAt > 0) {
    std::vector<std::uint8_t> spaced;
    std::size_t column = 0;
    for (const std::uint8_t c : sample.text) {
      const bool lineEnd = c == '\r' || c == '\n';
      if (!lineEnd && column++ == layout.blankAt) spaced.push_back(' ');
      if (lineEnd) column = 0;
      spaced.push_back(c);
    }
    sample.text = std::move(spaced);
  }
  sample.scratch.resize(sample.text.size());
  return sample;
}

// Throughput in GiB/s (bytes_per_second) and in GB/s (the GB counter), on the binary side.
void CountBinaryBytes(benchmark::State& state, std::size_t bytes) {
  const double total = static_cast<double>(state.iterations()) * static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(total));
  state.counters["GB"] = benchmark::Counter(total / 1e9, benchmark::Counter::kIsRate);
}

void Encode(benchmark::State& state, const Kernel& kernel, std::size_t bytes,
            const Layout& layout) {
  Sample& sample = SampleOf(bytes, layout);
  for (auto _ : state) {
    TextWriter writer(kernel, layout.layout);
    std::size_t size = writer.Encode(sample.binary.data(), sample.binary.size(),
                                     sample.scratch.data());
    size += writer.Finish(nullptr, 0, sample.scratch.data() + size);
    benchmark::DoNotOptimize(size);
    benchmark::ClobberMemory();
  }
  if (std::memcmp(sample.scratch.data(), sample.text.data(), sample.text.size()) != 0) {
    state.SkipWithError("the text differs from the scalar kernel's");
  }
  CountBinaryBytes(state, sample.binary.size());
}

void Decode(benchmark::State& state, const Kernel& kernel, std::size_t bytes,
            const Layout& layout) {
  Sample& sample = SampleOf(bytes, layout);
  DecodeStep step{};
  for (auto _ : state) {
    step = kernel.DecodeClean(sample.text.data(), sample.text.size(), sample.scratch.data(),
                              layout.layout.Symbols);
    benchmark::DoNotOptimize(step);
    benchmark::ClobberMemory();
  }
  if (std::memcmp(sample.scratch.data(), sample.binary.data(), step.written) != 0) {
    state.SkipWithError("the bytes differ from the input");
  }
  state.counters["taken"] =
      static_cast<double>(step.consumed) / static_cast<double>(sample.text.size());
  CountBinaryBytes(state, step.written);
}

} // namespace

int main(int argc, char** argv) {
  for (const Kernel* kernel : SupportedKernels()) {
    for (const auto& [label, bytes] :
         {std::pair{"1MiB", std::size_t{1} << 20}, std::pair{"256MiB", std::size_t{256} << 20}}) {
      for (const Layout& layout : kLayouts) {
        const std::string suffix = std::string(layout.name) + "/" + kernel->Name + "/" + label;
        if (layout.blankAt == 0) {
          benchmark::RegisterBenchmark(("encode_" + suffix).c_str(),
                                       [kernel, bytes = bytes, &layout](benchmark::State& state) {
                                         Encode(state, *kernel, bytes, layout);
                                       });
        }
        benchmark::RegisterBenchmark(("decode_" + suffix).c_str(),
                                     [kernel, bytes = bytes, &layout](benchmark::State& state) {
                                       Decode(state, *kernel, bytes, layout);
                                     });
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
