// The codec's trace lines through the real trace queue: each line ends, however long the path
// it names, and a stopped conversion says so in its closing line.
#include "codec/b64file.h"
#include "support/conversion.h"
#include "support/trace_reader.h"
#include "trace/debug_trace.h"
#include "trace/trace_element.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kestravo::test {
namespace {

// The lines as written: the queue carries a long line as pieces of the longest length, the
// last one shorter.
std::vector<std::string> WholeLines(const std::vector<TraceReader::Line>& pieces) {
  std::vector<std::string> lines;
  bool open = false;
  for (const TraceReader::Line& piece : pieces) {
    if (open) {
      lines.back() += piece.Text;
    } else {
      lines.push_back(piece.Text);
    }
    open = piece.Text.size() == static_cast<size_t>(kTraceLineMax);
  }
  return lines;
}

class TraceLinesTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Reader.IsOpen());
    if (DebugTrace("probe\n") == 0) GTEST_SKIP() << "the trace channel sends nothing";
    Reader.Drain();
    WriteFile(In, "QUJD\r\n");
  }

  // A path of `length` characters in the test's directory.
  std::string PathOfLength(size_t length) {
    std::string path = Dir.Path("");
    const std::string directory = path + std::string(200, 'd');
    std::filesystem::create_directory(directory);
    path = directory + "/";
    return path + std::string(length - path.size(), 'f');
  }

  TraceReader Reader;
  TempDir Dir;
  const std::string In = Dir.Path("input");
};

TEST_F(TraceLinesTest, EveryLineEndsWhateverTheLengthOfItsPath) {
  for (size_t length : {size_t{280}, size_t{292}, size_t{300}, size_t{320}, size_t{400}}) {
    SCOPED_TRACE(length);
    const std::string out = PathOfLength(length);
    B64File file(In.c_str());
    ASSERT_EQ(file.Decode(out.c_str()), B64File::Outcome::Done);
    // the conversion has sent all its lines when it returns
    EXPECT_EQ(WholeLines(Reader.Drain()),
              (std::vector<std::string>{"Opening " + out, "Closing " + out + " : rc = 1"}));
  }
}

// A name that holds a line end shows it as \x0a instead of forging a line of its own, whether
// the line goes in one call or in pieces.
TEST_F(TraceLinesTest, ANameCannotForgeTraceLines) {
  for (const std::string& out :
       {Dir.Path("x\nClosing KESTRAVO.INI : rc = -1"), PathOfLength(300) + "\r\n"}) {
    B64File file(In.c_str());
    ASSERT_EQ(file.Decode(out.c_str()), B64File::Outcome::Done);
    std::string shown;
    for (const char c : out)
      shown += c == '\n' ? "\\x0a" : c == '\r' ? "\\x0d" : std::string(1, c);
    EXPECT_EQ(WholeLines(Reader.Drain()),
              (std::vector<std::string>{"Opening " + shown, "Closing " + shown + " : rc = 1"}));
  }
}

TEST_F(TraceLinesTest, AStoppedConversionClosesWithItsCode) {
  const std::string out = Dir.Path("output");
  B64File file(In.c_str());
  file.Stop();
  ASSERT_EQ(file.Decode(out.c_str()), B64File::Outcome::Stopped);
  EXPECT_EQ(WholeLines(Reader.Drain()),
            (std::vector<std::string>{"Opening " + out, "Closing " + out + " : rc = -5"}));
}

} // namespace
} // namespace kestravo::test
