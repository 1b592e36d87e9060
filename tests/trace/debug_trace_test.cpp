#include "trace/debug_trace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <mqueue.h>
#include <ctime>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "reliability/child.h"
#include "support/queue_probe.h"
#include "support/trace_reader.h"
#include "trace/trace_element.h"
#include "trace/trace_line.h"

namespace {

using kestravo::test::ChangeQueueMode;
using kestravo::test::ChildResult;
using kestravo::test::RunAsUser;
using kestravo::test::WaitingIn;

constexpr uid_t kNobody = 65534;

// Makes a queue fit for trace lines as that user, as a viewer of theirs would.
bool CreateQueueAs(uid_t user, const std::string& name) {
  const ChildResult made = RunAsUser(user, [&]() -> std::string {
    MessageQueue queue;
    return queue.Create(name.c_str(), static_cast<long>(kTraceElementMax), 10)
               ? std::string()
               : std::string(std::strerror(queue.Error()));
  });
  return !made.skipped && made.failure.empty();
}

std::vector<std::string> Texts(const std::vector<TraceReader::Line>& lines) {
  std::vector<std::string> texts;
  for (const auto& line : lines) {
    EXPECT_FALSE(line.Malformed) << line.Text;
    texts.push_back(line.Text);
  }
  return texts;
}

// Traces text as the format's own text, its "%" written as "%%": its control characters steer
// the line as a program's literal format does.
int Trace(const std::string& text) {
  std::string format;
  for (const char c : text)
    format += c == '%' ? std::string("%%") : std::string(1, c);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  return DebugTrace(format.c_str());
#pragma GCC diagnostic pop
}

class DebugTraceTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Reader.IsOpen()) << std::strerror(Reader.Queue().Error());
    // Records outlive tests; whatever an earlier test left pending in this thread's line is
    // sent now and thrown away.
    DebugTrace("\n");
    Reader.Drain();
  }

  TraceReader Reader;
};

struct LineCase {
  const char* Name;
  std::vector<std::string> Calls; // one DebugTrace call each
  std::vector<std::string> Lines; // the elements that arrive, in order
};

void PrintTo(const LineCase& row, std::ostream* out) {
  *out << row.Name;
}

class DebugTraceLines : public DebugTraceTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(DebugTraceLines, SendsTheExpectedElements) {
  const LineCase& row = GetParam();
  for (const std::string& call : row.Calls) {
    EXPECT_EQ(Trace(call), static_cast<int>(call.size())) << call;
  }
  EXPECT_EQ(Texts(Reader.Take(row.Lines.size(), std::chrono::seconds(2))), row.Lines);
  EXPECT_TRUE(Reader.Drain().empty());
}

const std::string k100(100, 'x');
const std::string k250 = std::string(101, 'a') + std::string(101, 'b') + std::string(48, 'c');

INSTANTIATE_TEST_SUITE_P(
    Rules, DebugTraceLines,
    ::testing::Values(
        LineCase{"LineFeedEndsLine", {"abc\n"}, {"abc"}},
        LineCase{"LineFeedAloneIsEmptyLine", {"\n"}, {""}},
        LineCase{"FormFeedEndsLineLikeLineFeed", {"a\fb\n"}, {"a", "b"}},
        LineCase{"PendingTextJoinsLaterCall", {"ab", "c\n"}, {"abc"}},
        LineCase{"CarriageReturnOverwritesFromStart", {"abcdef\rXY\n"}, {"XYcdef"}},
        LineCase{"TabGoesToNextMultipleOfFive", {"a\tb\n"}, {"a    b"}},
        LineCase{"TabFromMultipleOfFiveGoesFiveOn", {"abcde\tf\n"}, {"abcde     f"}},
        LineCase{"TabKeepsWrittenPositions", {"abcdefgh\r\tZ\n"}, {"abcdeZgh"}},
        LineCase{"TabAtColumnHundredSendsFullLine", {k100 + "\ty\n"}, {k100 + " ", "y"}},
        LineCase{"BackspaceMovesBackWithoutErasing", {"abc\bX\n"}, {"abX"}},
        LineCase{"BackspaceStopsAtColumnOne", {"a\b\bX\n"}, {"aX"}},
        LineCase{"BackspaceAtColumnZeroStays", {"\bX\n", "ab\r\bY\n"}, {"X", "Yb"}},
        LineCase{"VerticalTabIgnored", {"a\vb\n"}, {"ab"}},
        LineCase{"LongTextGoesInPiecesOf101",
                 {k250, "\n"},
                 {std::string(101, 'a'), std::string(101, 'b'), std::string(48, 'c')}},
        LineCase{
            "ExactlyFullLineNeedsNoLineFeed", {std::string(101, 'z')}, {std::string(101, 'z')}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct NameCase {
  const char* Name;
  std::string FileName; // what a hostile user named the file
  std::string Shown;    // what its one trace line shows after "Opening "
};

void PrintTo(const NameCase& row, std::ostream* out) {
  *out << row.Name;
}

class DebugTraceNames : public DebugTraceTest, public ::testing::WithParamInterface<NameCase> {};

// A name's control characters come out as \xNN: the name stays on its one line, whole, and
// cannot forge, overwrite or hide trace text.
TEST_P(DebugTraceNames, ArgumentControlsAreShownNotObeyed) {
  const NameCase& row = GetParam();
  EXPECT_EQ(DebugTrace("Opening %s\n", row.FileName.c_str()),
            static_cast<int>(8 + row.FileName.size() + 1));
  const auto lines = Reader.Take(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Text, "Opening " + row.Shown);
  EXPECT_FALSE(lines[0].Bell);
  EXPECT_TRUE(Reader.Drain().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, DebugTraceNames,
    ::testing::Values(NameCase{"ForgedLines", "a\nClosing KESTRAVO.INI : rc = -1\n",
                               "a\\x0aClosing KESTRAVO.INI : rc = -1\\x0a"},
                      NameCase{"CarriageReturnOverwrite", "/tmp/evil\rOpening /etc/ok",
                               "/tmp/evil\\x0dOpening /etc/ok"},
                      NameCase{"BackspacesHideTheEnd", "/tmp/x.bin\b\b\b",
                               "/tmp/x.bin\\x08\\x08\\x08"},
                      NameCase{"Tab", "a\tb", "a\\x09b"}, NameCase{"Bell", "ring\a", "ring\\x07"},
                      NameCase{"Escape", "\x1b[31mred", "\\x1b[31mred"},
                      NameCase{"Delete", "del\x7f", "del\\x7f"},
                      NameCase{"FormFeedAndVerticalTab", "\f\v", "\\x0c\\x0b"},
                      NameCase{"HighBytesLeftToTheViewer", "caf\xc3\xa9\x9b", "caf\xc3\xa9\x9b"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DebugTraceTest, FormatOwnLineEndsStillEndLines) {
  EXPECT_EQ(DebugTrace("Opening %s\nClosing %s : rc = %d\n", "a\nb", "c\td", -5), 34);
  EXPECT_EQ(Texts(Reader.Take(2)),
            (std::vector<std::string>{"Opening a\\x0ab", "Closing c\\x09d : rc = -5"}));
  EXPECT_TRUE(Reader.Drain().empty());
}

TEST_F(DebugTraceTest, CharacterArgumentIsEscapedLikeAString) {
  DebugTrace("[%c%c]\n", '\r', 'x');
  EXPECT_EQ(Texts(Reader.Take(1)), std::vector<std::string>{"[\\x0dx]"});
}

// The 300 characters of a call are counted before escapes widen them, so a name of control
// characters that fits in one call keeps its line end; the line goes in pieces of 101.
TEST_F(DebugTraceTest, EscapedNameKeepsItsLineEnd) {
  const std::string name(100, '\x1b');
  EXPECT_EQ(DebugTrace("%s\n", name.c_str()), 101);
  std::string shown;
  for (int i = 0; i < 100; ++i)
    shown += "\\x1b";
  const auto pieces = Texts(Reader.Take(4));
  EXPECT_EQ(pieces, (std::vector<std::string>{shown.substr(0, 101), shown.substr(101, 101),
                                              shown.substr(202, 101), shown.substr(303)}));
  EXPECT_TRUE(Reader.Drain().empty());
}

// The same line for every length of name, at and across the most one call takes in: the whole
// name with its end, in pieces of a trace line's length, its control characters escaped.
TEST_F(DebugTraceTest, NamedLineIsWholeWhateverTheLengthOfTheName) {
  for (const std::size_t length :
       {std::size_t{1}, std::size_t{284}, std::size_t{285}, std::size_t{286}, std::size_t{299},
        std::size_t{300}, std::size_t{301}, std::size_t{900}}) {
    SCOPED_TRACE(length);
    std::string name(length, 'n');
    name[length / 2] = '\n';
    DebugTraceNamed("Closing ", name, " : rc = 1");
    std::string shown = name;
    shown.replace(length / 2, 1, "\\x0a");
    const std::string whole = "Closing " + shown + " : rc = 1";
    const std::size_t pieces = (whole.size() + kTraceLineMax - 1) / kTraceLineMax;
    std::string arrived;
    for (const std::string& piece : Texts(Reader.Take(pieces, std::chrono::seconds(2))))
      arrived += piece;
    EXPECT_EQ(arrived, whole);
    EXPECT_TRUE(Reader.Drain().empty());
  }
}

TEST_F(DebugTraceTest, ConversionsOtherThanStringsFormatAsPrintfDoes) {
  EXPECT_EQ(DebugTrace("%5d|%-4x|%lx|%zu|%.2f|%*s|%.*s|%%\n", -42, 255u, 0xdeadbeefUL,
                       std::size_t{7}, 2.5, 4, "ab", 2, "xyz"),
            37);
  EXPECT_EQ(Texts(Reader.Take(1)),
            std::vector<std::string>{"  -42|ff  |deadbeef|7|2.50|  ab|xy|%"});
}

TEST_F(DebugTraceTest, LongTextLeavesItsRestPending) {
  EXPECT_EQ(Trace(k250), 250);
  EXPECT_EQ(Reader.Take(2).size(), 2u);
  EXPECT_TRUE(Reader.Drain().empty()); // the last 48 characters wait for their line end
  Trace("\n");
  EXPECT_EQ(Texts(Reader.Take(1)), std::vector<std::string>{std::string(48, 'c')});
}

TEST_F(DebugTraceTest, BellMarksOnlyItsLineWithNegativeLength) {
  Trace("\aabc\nnext\n");
  const auto lines = Reader.Take(2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Text, "abc");
  EXPECT_TRUE(lines[0].Bell);
  EXPECT_EQ(lines[1].Text, "next");
  EXPECT_FALSE(lines[1].Bell);
}

TEST_F(DebugTraceTest, ElementCarriesTimeAndExactLayout) {
  const auto before = static_cast<std::int32_t>(std::time(nullptr));
  DebugTrace("\aab\n");
  char message[kTraceElementMax];
  std::size_t size = 0;
  ASSERT_EQ(Reader.Queue().Receive(message, sizeof message, size, nullptr, 2000),
            MessageQueue::ReceiveResult::Received);
  const auto after = static_cast<std::int32_t>(std::time(nullptr));
  ASSERT_EQ(size, 11u);
  std::int32_t time;
  std::int32_t length;
  std::memcpy(&time, message, 4);
  std::memcpy(&length, message + 4, 4);
  EXPECT_GE(time, before);
  EXPECT_LE(time, after);
  EXPECT_EQ(length, -3);
  EXPECT_EQ(std::string(message + 8, 3), std::string("ab\0", 3));
}

TEST_F(DebugTraceTest, FormatsArgumentsAndReturnsCount) {
  EXPECT_EQ(DebugTrace("Closing %s : rc = %d\n", "/tmp/out.b64", -2), 31);
  EXPECT_EQ(Texts(Reader.Take(1)), std::vector<std::string>{"Closing /tmp/out.b64 : rc = -2"});
}

TEST_F(DebugTraceTest, TakesFirst300CharactersOfLongerText) {
  std::string text;
  for (int i = 0; i < 400; ++i)
    text += static_cast<char>('A' + i % 26);
  EXPECT_EQ(Trace(text), 300);
  Trace("\n");
  std::string received;
  for (const auto& line : Reader.Take(3))
    received += line.Text;
  EXPECT_EQ(received, text.substr(0, 300));
  EXPECT_TRUE(Reader.Drain().empty());
}

TEST_F(DebugTraceTest, FormatterFailureReturnsItsResultLess1000) {
  // Outside a UTF-8 locale a wide character beyond ASCII cannot be converted.
  const wchar_t unconvertible[] = {0x263a, 0};
  Trace("kept");
  EXPECT_EQ(DebugTrace("%ls", unconvertible), -1001);
  Trace("\n");
  EXPECT_EQ(Texts(Reader.Take(1)), std::vector<std::string>{"kept"});
}

TEST_F(DebugTraceTest, ZeroCharacterIsDropped) {
  DebugTrace("a%cb\n", 0);
  EXPECT_EQ(Texts(Reader.Take(1)), std::vector<std::string>{"ab"});
}

TEST_F(DebugTraceTest, EachThreadHasItsOwnPendingLine) {
  Trace("ab");
  std::thread other([] { Trace("c\n"); });
  other.join();
  EXPECT_EQ(Texts(Reader.Take(1)), std::vector<std::string>{"c"});
  Trace("\n");
  EXPECT_EQ(Texts(Reader.Take(1)), std::vector<std::string>{"ab"});
}

TEST_F(DebugTraceTest, ThreadWithReusedNumberContinuesItsRecord) {
  // Each thread gets the lowest free number; the second one inherits the first one's number,
  // and with it the text the first one left pending.
  std::thread first([] {
    Trace("\n"); // whatever an earlier thread of this number left pending goes first
    Trace("left ");
  });
  first.join();
  Reader.Take(1);
  std::thread second([] { Trace("behind\n"); });
  second.join();
  EXPECT_EQ(Texts(Reader.Take(1)), std::vector<std::string>{"left behind"});
}

TEST(DebugTraceWithoutQueue, ReturnsZeroAndSendsNothing) {
  std::string name;
  {
    TraceReader reader;
    name = reader.Name();
  }
  setenv("KESTRAVO_TRACE_QUEUE", name.c_str(), 1);
  EXPECT_EQ(DebugTrace("nobody listens\n"), 0);
  EXPECT_EQ(DebugTrace("Opening %s\n", "/tmp/x"), 0);
  unsetenv("KESTRAVO_TRACE_QUEUE");
}

TEST(DebugTraceQueueName, InvalidNameIsAnOpenFailure) {
  setenv("KESTRAVO_TRACE_QUEUE", "no-leading-slash", 1);
  EXPECT_EQ(DebugTrace("x\n"), -1);
  unsetenv("KESTRAVO_TRACE_QUEUE");
}

TEST_F(DebugTraceTest, FullQueueFailsAtOnceAndKeepsTheLinePending) {
  TraceReader small(1);
  Trace("first\n");
  EXPECT_EQ(Trace("second\nlost"), -4); // the text after the failed send is dropped
  EXPECT_EQ(Texts(small.Drain()), std::vector<std::string>{"first"});
  EXPECT_EQ(Trace(" third\n"), 7);
  EXPECT_EQ(Texts(small.Drain()), std::vector<std::string>{"second third"});
}

TEST_F(DebugTraceTest, FullLineThatCouldNotBeSentGoesOutFirst) {
  TraceReader small(1);
  Trace("blocker\n");
  EXPECT_EQ(Trace(std::string(101, 'f')), -4);
  EXPECT_EQ(Trace("more"), -4); // no room behind a full line: nothing is taken in
  small.Drain();
  // The full line takes the one place in the queue, so "after" has to wait for the next send.
  EXPECT_EQ(Trace("after\n"), -4);
  EXPECT_EQ(Texts(small.Take(1)), std::vector<std::string>{std::string(101, 'f')});
  EXPECT_EQ(Trace("\n"), 1);
  EXPECT_EQ(Texts(small.Take(1)), std::vector<std::string>{"after"});
}

TEST_F(DebugTraceTest, QueueWithTooSmallMessagesIsAFailedSend) {
  TraceReader tiny(10, 8);
  EXPECT_EQ(Trace("abc\n"), -4);
  EXPECT_EQ(WaitingIn(tiny.Name()), 0);
}

// Queue names are one namespace for the whole machine: where another user made the queue of
// that name first, nothing goes into it, and the lines go to the user's own queue beside it when
// the user's viewer reads that one.
TEST_F(DebugTraceTest, QueueOfAnotherUserIsNotWrittenAndTheOwnOneIsRead) {
  if (geteuid() != 0) GTEST_SKIP() << "making a queue of another user needs root";
  const std::string name = Reader.Name() + "-taken";
  setenv("KESTRAVO_TRACE_QUEUE", name.c_str(), 1);
  ASSERT_TRUE(CreateQueueAs(kNobody, name)) << "cannot make a queue as nobody";
  EXPECT_EQ(Trace("secret\n"), 0); // no viewer of ours reads yet
  const std::string own = OwnTraceQueueName(name.c_str(), geteuid());
  EXPECT_EQ(own, name + "-0");
  MessageQueue ownQueue;
  ASSERT_TRUE(ownQueue.Create(own.c_str(), static_cast<long>(kTraceElementMax), 10));
  EXPECT_EQ(Trace("heard\n"), 6);
  char message[kTraceElementMax];
  std::size_t size = 0;
  ASSERT_TRUE(ownQueue.TryReceive(message, sizeof message, size));
  TraceElement element;
  ASSERT_TRUE(DecodeTraceElement(message, size, element));
  EXPECT_EQ(std::string(element.Text, element.Length), "heard");
  EXPECT_EQ(WaitingIn(name), 0);
  MessageQueue::Unlink(own.c_str());
  MessageQueue::Unlink(name.c_str());
  setenv("KESTRAVO_TRACE_QUEUE", Reader.Name().c_str(), 1);
}

// A queue of ours that other users may read or write would show them our file names and let them
// put lines among ours: nothing is sent into it.
TEST_F(DebugTraceTest, QueueOpenToOtherUsersIsNotWritten) {
  for (const mode_t mode : {0666, 0640, 0620, 0604, 0602}) {
    SCOPED_TRACE(mode);
    TraceReader exposed;
    ASSERT_TRUE(ChangeQueueMode(exposed.Name(), mode)) << std::strerror(errno);
    EXPECT_EQ(Trace("secret\n"), -1);
    EXPECT_EQ(WaitingIn(exposed.Name()), 0);
  }
}

// FlushTraceLine on its own: a refused send leaves every field of the record as it was.
TEST(FlushTraceLine, RefusedSendLeavesRecordUnchanged) {
  TraceReader reader(1);
  MessageQueue queue;
  ASSERT_EQ(queue.OpenForSending(reader.Name().c_str()), MessageQueue::OpenResult::Opened);
  TraceLine line;
  std::memcpy(line.Text, "abc", 3);
  line.Column = 1;
  line.HighMark = 2;
  line.Bell = 1;
  ASSERT_EQ(FlushTraceLine(line, queue), 0);
  EXPECT_EQ(line.Column, 0);
  EXPECT_EQ(line.HighMark, -1);
  EXPECT_EQ(line.Bell, 0);

  std::memcpy(line.Text, "xy", 2);
  line.Column = 2;
  line.HighMark = 1;
  line.Bell = 1;
  EXPECT_EQ(FlushTraceLine(line, queue), -4); // the queue holds one and is full
  EXPECT_EQ(line.Column, 2);
  EXPECT_EQ(line.HighMark, 1);
  EXPECT_EQ(line.Bell, 1);
  EXPECT_EQ(std::string(line.Text), "xy");
  const auto first = reader.Take(1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].Text, "abc");
  EXPECT_TRUE(first[0].Bell);
}

} // namespace
