// The input changing under a running conversion: cut short, grown, deleted, replaced by another
// file. A conversion reads one descriptor from start to end and stops at the length measured when
// it began, so none of these makes it crash, hang or write anything but the bytes it read.
#include "codec/b64file.h"
#include "reliability/first_read.h"
#include "support/conversion.h"
#include "support/reference_codec.h"
#include "support/syscall_fault.h"
#include "support/test_name.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>

namespace kestravo::test {
namespace {

namespace fs = std::filesystem;

size_t FirstRead(Way way) {
  return way == Way::Encode ? B64File::kEncodeBlock : B64File::kDecodeBlock;
}

std::string Convert(Way way, std::string_view input) {
  return way == Way::Encode ? ReferenceEncode(input) : ReferenceDecode(input).bytes;
}

struct Change {
  const char* name;
  // Changes the input at path, which holds `input`; gives what the output must then be.
  std::string (*apply)(Way way, const std::string& path, const std::string& input);
};

const Change kChanges[] = {
    {"cut to half its length",
     [](Way way, const std::string& path, const std::string& input) {
       fs::resize_file(path, input.size() / 2);
       return Convert(way, std::string_view(input).substr(0, input.size() / 2));
     }},
    // What was read before the cut is converted; the read after it finds the end.
    {"cut to nothing",
     [](Way way, const std::string& path, const std::string& input) {
       fs::resize_file(path, 0);
       return Convert(way, std::string_view(input).substr(0, FirstRead(way)));
     }},
    // Only the length measured at the start is converted; the input ends with a line end, so in
    // decoding too the bytes added start after it.
    {"grown",
     [](Way way, const std::string& path, const std::string& input) {
       std::ofstream(path, std::ios::binary | std::ios::app) << "QUJDRA==\r\n" << input;
       return Convert(way, input);
     }},
    {"deleted",
     [](Way way, const std::string& path, const std::string& input) {
       fs::remove(path);
       return Convert(way, input);
     }},
    {"replaced by another file",
     [](Way way, const std::string& path, const std::string& input) {
       WriteFile(path + ".new", "QUJD\r\n");
       fs::rename(path + ".new", path);
       return Convert(way, input);
     }},
};

class ChangingInputTest : public testing::TestWithParam<std::tuple<Way, size_t>> {
protected:
  Way Direction() const { return std::get<0>(GetParam()); }
  const Change& TheChange() const { return kChanges[std::get<1>(GetParam())]; }
};

TEST_P(ChangingInputTest, ConvertsWhatWasReadAndEnds) {
  TempDir dir;
  const std::string in = dir.Path("input");
  const std::string out = dir.Path("output");
  std::mt19937 random(93);
  const std::string bytes = RandomBytes(random, 2'400'000);
  const std::string input = Direction() == Way::Encode ? bytes : ReferenceEncode(bytes);
  ASSERT_GT(input.size(), FirstRead(Direction()) * 2);
  WriteFile(in, input);

  std::string expected;
  FaultScope faults;
  AfterFirstRead([&] { expected = TheChange().apply(Direction(), in, input); });
  B64File file(in.c_str());
  EXPECT_EQ(RunConversion(file, Direction(), out), B64File::Outcome::Done);
  EXPECT_EQ(DoneFlag(file, Direction()), 1);
  EXPECT_TRUE(SameBytes(ReadFile(out), expected));
  EXPECT_GE(file.Percent(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryChange, ChangingInputTest,
                         testing::Combine(testing::Values(Way::Encode, Way::Decode),
                                          testing::Range<size_t>(0, std::size(kChanges))),
                         [](const auto& info) {
                           return std::string(WayName(std::get<0>(info.param))) + "_" +
                                  TestNameOf(kChanges[std::get<1>(info.param)].name);
                         });

// A device is read or written as the stream it is, never replaced by a file.
TEST(DeviceFiles, AreReadAndWrittenAsStreams) {
  TempDir dir;
  const std::string out = dir.Path("output");
  for (const Way way : {Way::Encode, Way::Decode}) {
    SCOPED_TRACE(WayName(way));
    {
      B64File file("/dev/null");
      EXPECT_EQ(RunConversion(file, way, out), B64File::Outcome::Done);
      EXPECT_EQ(ReadFile(out), "");
    }
    {
      WriteFile(dir.Path("input"), "QUJD\r\n");
      B64File file(dir.Path("input").c_str());
      EXPECT_EQ(RunConversion(file, way, "/dev/null"), B64File::Outcome::Done);
      struct stat info {};
      ASSERT_EQ(stat("/dev/null", &info), 0);
      EXPECT_TRUE(S_ISCHR(info.st_mode));
    }
  }
  // An endless input is encoded until the output can take no more. (Decoding it writes nothing,
  // since zero bytes are no symbols, and so runs for as long as the device gives bytes.)
  B64File file("/dev/zero");
  EXPECT_EQ(file.Encode("/dev/full"), B64File::Outcome::OutputNotWritten);
  EXPECT_EQ(file.FailureText(), "Cannot write /dev/full: No space left on device");
}

TEST(SymbolicLinks, AnInputLinkIsReadThrough) {
  TempDir dir;
  WriteFile(dir.Path("real"), "QUJD\r\n");
  fs::create_symlink("real", dir.Path("link"));
  B64File file(dir.Path("link").c_str());
  EXPECT_EQ(file.Decode(dir.Path("output").c_str()), B64File::Outcome::Done);
  EXPECT_EQ(ReadFile(dir.Path("output")), "ABC");
}

} // namespace
} // namespace kestravo::test
