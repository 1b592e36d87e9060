// The parallel path against the pipeline of one converting thread. Encode: every layout, lengths
// that end inside a unit of whole lines and inside a group, a prefix, several thread counts; the
// text must be the same byte for byte, and the progress must reach the whole input. Decode, a
// differential test: texts of every layout, with stray bytes, blanks, padding of texts joined one
// after another, a line of another width or another line end put at the edges of the slices that
// the threads take and inside them; leniently and strictly, the bytes, the skip report, the
// outcome and its text must be the serial decoder's.
#include "support/conversion.h"
#include "support/parallel_tuning.h"
#include "support/syscall_fault.h"

#include <gtest/gtest.h>

#include <linux/magic.h>
#include <sys/statfs.h>

#include <algorithm>
#include <atomic>
#include <vector>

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
std::atomic<int> gPartReads{0};
ssize_t CountedPread(int fd, void* buffer, size_t count, off_t offset) {
  ++gPartReads;
  return sys::SystemCalls().pread(fd, buffer, count, offset);
}

// The windows mapped over the output, through which only the parallel path writes.
std::atomic<int> gWindows{0};
void* CountedMap(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
  ++gWindows;
  return sys::SystemCalls().mmap(address, length, protection, flags, fd, offset);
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
  TempDir dir{kMemoryFolder};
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
  TempDir dir{kMemoryFolder};
  std::mt19937 random(32);
  const std::string input = RandomBytes(random, 5 * 1024 * 1024 + 7);
  for (const LayoutRow& row : {kLayouts[0], kLayouts[4]}) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(SameBytes(EncodeWith(dir, 2, input, OptionsOf(row)),
                          EncodeWith(dir, 1, input, OptionsOf(row))));
  }
}

// On a disk the flush takes the time and mapped pages cost more than write(): the pipeline stays.
TEST(ParallelEncode, AFileOnADiskKeepsThePipeline) {
  TempDir dir;
  struct statfs system {};
  ASSERT_EQ(statfs(dir.Path("").c_str(), &system), 0);
  if (system.f_type == TMPFS_MAGIC) GTEST_SKIP() << "the temporary folder is in memory";
  const ParallelTuning tuning(4, kLeast);
  FaultScope faults;
  sys::Table().pread = CountedPread;
  gPartReads = 0;
  std::mt19937 random(33);
  const std::string input = RandomBytes(random, 2 * kLeast);
  const Converted converted = Convert(dir, Way::Encode, input, kernels::ActiveKernel());
  EXPECT_EQ(converted.code, B64File::Outcome::Done);
  EXPECT_EQ(gPartReads, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, ParallelEncodeTest, testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// Decode through the parallel path (threads > 1) or the serial decoder alone.
Converted DecodeWith(const TempDir& dir, std::size_t threads, std::string_view text,
                     B64File::Strictness strictness) {
  const ParallelTuning tuning(threads, kLeast);
  const std::string in = dir.Path("input");
  const std::string out = dir.Path("output");
  WriteFile(in, text);
  B64File file(in.c_str());
  file.SetStrictness(strictness);
  const B64File::Outcome code = file.Decode(out.c_str());
  return {code,
          code == B64File::Outcome::Done ? ReadFile(out) : std::string(),
          file.Position(),
          DoneFlag(file, Way::Decode),
          file.Skipped(),
          file.FailureText(),
          file.MediaType(),
          file.WasDataUri()};
}

struct TextLayoutRow {
  const char* name;
  std::size_t width;
  const char* end;
};

const TextLayoutRow kTexts[] = {
    {"crlf76", 76, "\r\n"}, {"lf76", 76, "\n"},  {"cr76", 76, "\r"},   {"lf64", 64, "\n"},
    {"lf50", 50, "\n"},     {"one_line", 0, ""}, {"crlf4", 4, "\r\n"},
};

// Where the parallel path cuts a text of lines `line` bytes long: after its start (64 KiB of
// groups of four lines), then every slice of about 1 MiB of such groups.
std::vector<std::size_t> SliceEdges(std::size_t line, std::size_t size) {
  const std::size_t quad = 4 * line;
  const std::size_t start = 65536 / quad * quad;
  const std::size_t slice = std::max<std::size_t>(1, (1 << 20) / quad) * quad;
  std::vector<std::size_t> edges;
  for (std::size_t at = start; at < size; at += slice)
    edges.push_back(at);
  return edges;
}

// A change to a text at a place: what it puts there.
struct Change {
  const char* name;
  std::string (*apply)(std::string text, std::size_t at, const TextLayoutRow& row);
};

// The start of the line that holds byte `at`.
std::size_t LineStartAt(const std::string& text, std::size_t at) {
  while (at > 0 && text[at - 1] != '\n' && text[at - 1] != '\r')
    --at;
  return at;
}

const Change kChanges[] = {
    {"none", [](std::string text, std::size_t, const TextLayoutRow&) { return text; }},
    {"stray_byte", [](std::string text, std::size_t at,
                      const TextLayoutRow&) { return text.insert(at, 1, '*'); }},
    {"stray_before", [](std::string text, std::size_t at,
                        const TextLayoutRow&) { return text.insert(at - 1, 1, '\x80'); }},
    {"blank", [](std::string text, std::size_t at,
                 const TextLayoutRow&) { return text.insert(at + 2, 1, ' '); }},
    {"symbol_missing",
     [](std::string text, std::size_t at, const TextLayoutRow&) {
       return text.erase(LineStartAt(text, at + 3) + 1, 1);
     }},
    {"other_line_end",
     [](std::string text, std::size_t at, const TextLayoutRow& row) {
       const std::size_t line = LineStartAt(text, at + 3);
       if (row.width == 0) return text.insert(at, "\n");
       return text.replace(line + row.width, std::string_view(row.end).size(),
                           std::string_view(row.end) == "\n" ? "\r\n" : "\n");
     }},
    // Texts joined one after another: the first ends with padding in the middle of a line.
    {"joined",
     [](std::string text, std::size_t at, const TextLayoutRow&) {
       return text.insert(LineStartAt(text, at + 3) + 8, "QQ==");
     }},
    {"stray_pad", [](std::string text, std::size_t at,
                     const TextLayoutRow&) { return text.insert(at + 1, "="); }},
};

class ParallelDecodeTest : public testing::TestWithParam<std::tuple<TextLayoutRow, std::size_t>> {};

TEST_P(ParallelDecodeTest, GivesWhatTheSerialDecoderGives) {
  const TextLayoutRow& row = std::get<0>(GetParam());
  const Change& change = kChanges[std::get<1>(GetParam())];
  TempDir dir{kMemoryFolder};
  std::mt19937 random(41);
  const std::string bytes = RandomBytes(random, 1'700'000 + 7);
  const std::string text = WrappedText(bytes, row.width, row.end);
  const std::size_t line = row.width == 0 ? 4 : row.width + std::string_view(row.end).size();
  std::vector<std::size_t> places = SliceEdges(line, text.size());
  places.push_back(places[1] + 5 * line + 3); // inside a slice
  for (const std::size_t at : places) {
    SCOPED_TRACE(at);
    const std::string changed = change.apply(text, at, row);
    for (const auto strictness : {B64File::Strictness::Lenient, B64File::Strictness::Strict}) {
      const Converted serial = DecodeWith(dir, 1, changed, strictness);
      const Converted parallel = DecodeWith(dir, 4, changed, strictness);
      EXPECT_EQ(parallel.code, serial.code);
      EXPECT_TRUE(SameBytes(parallel.output, serial.output));
      EXPECT_EQ(parallel.skipped, serial.skipped);
      EXPECT_EQ(parallel.failure, serial.failure);
      EXPECT_EQ(parallel.position, serial.position);
      EXPECT_EQ(parallel.done, 1);
    }
    if (std::string_view(change.name) == "none") break; // every place is the same text
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLayoutAndChange, ParallelDecodeTest,
                         testing::Combine(testing::ValuesIn(kTexts),
                                          testing::Range<std::size_t>(0, std::size(kChanges))),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  kChanges[std::get<1>(info.param)].name;
                         });

// The parallel path is taken for regular text of every layout: it is read in parts at offsets and
// written through windows, one a slice.
TEST(ParallelDecode, ReadsRegularTextInParts) {
  TempDir dir{kMemoryFolder};
  std::mt19937 random(42);
  const std::string bytes = RandomBytes(random, 2'000'000);
  FaultScope faults;
  sys::Table().pread = CountedPread;
  sys::Table().mmap = CountedMap;
  for (const TextLayoutRow& row : kTexts) {
    SCOPED_TRACE(row.name);
    gPartReads = 0;
    gWindows = 0;
    const Converted decoded =
        DecodeWith(dir, 4, WrappedText(bytes, row.width, row.end), B64File::Strictness::Lenient);
    EXPECT_EQ(decoded.code, B64File::Outcome::Done);
    EXPECT_TRUE(SameBytes(decoded.output, bytes));
    EXPECT_GT(gPartReads, 2);
    EXPECT_GE(gWindows, 2);
  }
}

} // namespace
} // namespace kestravo::test
