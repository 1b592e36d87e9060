// The parallel path against the pipeline of one converting thread: every layout, lengths that
// end inside a unit of whole lines and inside a group, a prefix, several thread counts. The text
// must be the same byte for byte, and the progress must reach the whole input.
#include "support/conversion.h"
#include "support/parallel_tuning.h"
#include "support/syscall_fault.h"

#include <gtest/gtest.h>

namespace kestravo::test {
namespace {

using kernels::Alphabet;
using kernels::LineEnd;

constexpr std::uint64_t kLeast = 1 << 20;

struct LayoutRow {
  const char* name;
  std::size_t width;
  LineEnd end;
  Alphabet symbols;
  const char* prefix;
};

const LayoutRow kLayouts[] = {
    {"mime", 76, LineEnd::CrLf, Alphabet::Standard, ""},
    {"lf76", 76, LineEnd::Lf, Alphabet::Standard, ""},
    {"lf64", 64, LineEnd::Lf, Alphabet::Standard, ""},
    {"one_line", 0, LineEnd::Lf, Alphabet::Standard, ""},
    {"lf50", 50, LineEnd::Lf, Alphabet::Standard, ""},   // two lines make whole groups
    {"crlf1", 1, LineEnd::CrLf, Alphabet::Standard, ""}, // four lines make one group
    {"url_w7", 7, LineEnd::Lf, Alphabet::Url, ""},
    {"data_uri", 0, LineEnd::Lf, Alphabet::Standard, "data:application/octet-stream;base64,"},
};

B64File::Options OptionsOf(const LayoutRow& row) {
  B64File::Options options;
  options.LineLength = row.width;
  options.LineEnds = row.end;
  options.Symbols = row.symbols;
  options.Prefix = row.prefix;
  return options;
}

// The reads at an offset, which only the parallel path makes.
int gPartReads = 0;
ssize_t CountedPread(int fd, void* buffer, size_t count, off_t offset) {
  ++gPartReads;
  return sys::SystemCalls().pread(fd, buffer, count, offset);
}

std::string EncodeWith(const TempDir& dir, std::size_t threads, std::string_view input,
                       const B64File::Options& options, uint64_t* position = nullptr) {
  const ParallelTuning tuning(threads, kLeast);
  FaultScope faults;
  sys::Table().pread = CountedPread;
  gPartReads = 0;
  const Converted converted = Convert(dir, Way::Encode, input, kernels::ActiveKernel(), options);
  EXPECT_EQ(converted.code, B64File::Outcome::Done) << converted.failure;
  EXPECT_EQ(converted.done, 1);
  EXPECT_EQ(gPartReads > 0, threads > 1);
  if (position != nullptr) *position = converted.position;
  return converted.output;
}

class ParallelEncodeTest : public testing::TestWithParam<LayoutRow> {};

TEST_P(ParallelEncodeTest, GivesThePipelinesText) {
  TempDir dir;
  std::mt19937 random(31);
  // Past the whole units: nothing, one byte, two, a group, most of a unit.
  for (const std::size_t extra : {0, 1, 2, 100}) {
    const std::string input = RandomBytes(random, kLeast + 57 * 64 + extra);
    SCOPED_TRACE(input.size());
    const std::string expected = EncodeWith(dir, 1, input, OptionsOf(GetParam()));
    for (const std::size_t threads : {3, 4}) {
      SCOPED_TRACE(threads);
      uint64_t position = 0;
      EXPECT_TRUE(
          SameBytes(EncodeWith(dir, threads, input, OptionsOf(GetParam()), &position), expected));
      EXPECT_EQ(position, input.size());
    }
  }
}

// Each run of a few MiB is encoded a chunk after another through windows of its own.
TEST(ParallelEncode, RunsOfSeveralChunks) {
  TempDir dir;
  std::mt19937 random(32);
  const std::string input = RandomBytes(random, 5 * 1024 * 1024 + 7);
  for (const LayoutRow& row : {kLayouts[0], kLayouts[4]}) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(SameBytes(EncodeWith(dir, 2, input, OptionsOf(row)),
                          EncodeWith(dir, 1, input, OptionsOf(row))));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, ParallelEncodeTest, testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestravo::test
