// kestravo-cli on a pseudo-terminal that is its controlling terminal, as in a shell: the progress
// line for a file and for a pipe, on a narrow terminal and one that is resized, what an
// interruption leaves, and what it refuses to write to a terminal.
#include "cli/cli_fixture.h"
#include "support/no_tmpfile_shim.h"
#include "support/reference_codec.h"

#include <csignal>
#include <regex.h>
#include <set>
#include <sys/stat.h>

namespace kestravo::test {
namespace {

using std::chrono::milliseconds;

constexpr char kOld[] = "the file that was there before";

// Which of the program's streams are on the terminal.
enum class OnTerminal { Error, Output, Both };

class TerminalTest : public CliTest {
protected:
  // Starts kestravo-cli in a session of its own whose controlling terminal is `terminal`, with
  // standard error on it, or standard output, or both; then `prepare` runs in the child.
  pid_t StartOn(Terminal& terminal, const std::vector<std::string>& args,
                const std::function<void()>& prepare = {}, OnTerminal streams = OnTerminal::Error) {
    std::vector<std::string> argv{Cli()};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t child = Start(argv, [&] {
      const int side = terminal.Side();
      setsid();
      ioctl(side, TIOCSCTTY, 0);
      if (streams != OnTerminal::Output) dup2(side, 2);
      if (streams != OnTerminal::Error) dup2(side, 1);
      close(side);
      if (prepare) prepare();
    });
    terminal.CloseOurSide();
    return child;
  }

  Outcome RunOn(Terminal& terminal, const std::vector<std::string>& args,
                const std::function<void()>& prepare = {}, OnTerminal streams = OnTerminal::Error) {
    return Finish(StartOn(terminal, args, prepare, streams));
  }
};

// Whether the whole of text matches the POSIX extended regular expression.
bool Matches(const std::string& text, const std::string& pattern) {
  regex_t compiled;
  if (regcomp(&compiled, ("^" + pattern + "$").c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
    ADD_FAILURE() << "bad pattern " << pattern;
    return false;
  }
  const bool matched = regexec(&compiled, text.c_str(), 0, nullptr, 0) == 0;
  regfree(&compiled);
  return matched;
}

constexpr char kRate[] = "(---|[0-9.]+) (B|KiB|MiB|GiB)/s";
const std::string kRunningFrame = std::string(" *[0-9]+% (\\[[# ]+\\] )? *[0-9.]+ (B|KiB|MiB) / "
                                              "3\\.0 MiB +") +
                                  kRate + " +(--:--|[0-9]+:[0-9][0-9]) left";
const std::string kLastFrame =
    std::string("100% \\[#+\\] 3\\.0 MiB / 3\\.0 MiB +") + kRate + " +in [0-9]+:[0-9][0-9]";

TEST_F(TerminalTest, ProgressLineOfAFile) {
  const std::string input = Write("input", RandomBytes(3 << 20, 10));
  Terminal terminal(80);
  const Outcome outcome = RunOn(terminal, {"encode", input, Dir.Path("out")});
  const std::string shown = terminal.All();
  EXPECT_EQ(outcome.status, 0);
  const std::vector<std::string> frames = Frames(shown);
  ASSERT_FALSE(frames.empty()) << testing::PrintToString(shown);
  for (size_t index = 0; index + 1 < frames.size(); ++index) {
    EXPECT_TRUE(Matches(frames[index], kRunningFrame)) << frames[index];
    EXPECT_LE(frames[index].size(), 79u);
  }
  EXPECT_TRUE(Matches(frames.back(), kLastFrame)) << frames.back();
  // The line is ended, so the shell's prompt comes on a line of its own.
  EXPECT_EQ(shown.substr(shown.size() - 5), "\033[K\r\n") << testing::PrintToString(shown);
  EXPECT_EQ(ReadFile(Dir.Path("out")), ReferenceEncode(ReadFile(input)));
}

// A pipe has no length: the line shows the bytes so far, the rate and the time so far.
TEST_F(TerminalTest, ProgressLineOfAPipe) {
  const std::string input = Write("input", RandomBytes(100000, 11));
  Terminal piped(80);
  const int side = piped.Side();
  setenv("CLI", Cli().c_str(), 1);
  setenv("DIR", Dir.Path("").c_str(), 1);
  const pid_t child =
      Start({"sh", "-c", "cat \"$DIR/input\" | \"$CLI\" encode - \"$DIR/out\""}, [side] {
        setsid();
        ioctl(side, TIOCSCTTY, 0);
        dup2(side, 2);
      });
  piped.CloseOurSide();
  EXPECT_EQ(Finish(child).status, 0);
  const std::vector<std::string> frames = Frames(piped.All());
  ASSERT_FALSE(frames.empty());
  for (const std::string& frame : frames)
    EXPECT_TRUE(
        Matches(frame, std::string("[0-9.]+ (B|KiB) +") + kRate + " +(in )?[0-9]+:[0-9][0-9]"))
        << frame;
  EXPECT_EQ(frames.back().rfind("97.7 KiB ", 0), 0u) << frames.back();
  EXPECT_NE(frames.back().find(" in 0:0"), std::string::npos) << frames.back();
  EXPECT_EQ(ReadFile(Dir.Path("out")), ReferenceEncode(ReadFile(input)));
}

// Each state fits the terminal, leaving its last column free; the bar goes first, then the time,
// the rate and the total.
TEST_F(TerminalTest, NarrowTerminals) {
  const std::string input = Write("input", RandomBytes(3 << 20, 12));
  const struct {
    unsigned short columns;
    std::string last;
  } cases[] = {
      {61, "100% ["},
      {60, "100% 3.0 MiB / 3.0 MiB  "},
      {40, "100% 3.0 MiB / 3.0 MiB  "},
      {20, "100% 3.0 MiB"},
      {5, "100%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columns);
    Terminal terminal(c.columns);
    EXPECT_EQ(RunOn(terminal, {"encode", input, Dir.Path("out")}).status, 0);
    const std::vector<std::string> frames = Frames(terminal.All());
    ASSERT_FALSE(frames.empty());
    for (const std::string& frame : frames)
      EXPECT_LT(frame.size(), c.columns) << frame;
    EXPECT_EQ(frames.back().rfind(c.last, 0), 0u) << frames.back();
    EXPECT_EQ(frames.back().find(" in ") != std::string::npos, c.columns >= 60) << frames.back();
  }
}

// A conversion held up by a slow reader: the line is redrawn at most ten times a second, and
// takes the new width when the terminal is resized (the terminal sends SIGWINCH).
TEST_F(TerminalTest, ResizedTerminalAndRedrawRate) {
  const std::string bytes = RandomBytes(4 << 20, 13);
  const std::string input = Write("input", bytes);
  const std::string fifo = Dir.Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Terminal terminal(100);
  const pid_t child = StartOn(terminal, {"encode", input, fifo});
  const int reader = open(fifo.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  char buffer[65536];
  ASSERT_GT(read(reader, buffer, sizeof buffer), 0);

  ASSERT_TRUE(terminal.WaitFor("% ["));
  const size_t before = Frames(terminal.Shown()).size();
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(milliseconds(1000));
  const size_t drawn = Frames(terminal.Shown()).size() - before;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LE(drawn, static_cast<size_t>(10 * seconds) + 2);
  EXPECT_GE(drawn, 2u) << "the line is kept up while the job waits";
  for (const std::string& frame : Frames(terminal.Shown()))
    EXPECT_LT(frame.size(), 100u);

  terminal.Resize(30);
  std::this_thread::sleep_for(milliseconds(300));
  const size_t resized = terminal.Shown().size();
  ASSERT_TRUE(terminal.WaitFor("\r", resized));
  std::this_thread::sleep_for(milliseconds(150));
  const std::vector<std::string> after = Frames(terminal.Shown().substr(resized));
  ASSERT_FALSE(after.empty());
  for (const std::string& frame : after) {
    EXPECT_LT(frame.size(), 30u) << frame;
    EXPECT_EQ(frame.find('['), std::string::npos) << frame;
  }

  ssize_t size;
  while ((size = read(reader, buffer, sizeof buffer)) > 0) {
  }
  close(reader);
  EXPECT_EQ(Finish(child).status, 0);
  EXPECT_EQ(Frames(terminal.All()).back().rfind("100% 4.0 MiB", 0), 0u);
}

// Ctrl-C, SIGTERM or SIGHUP in the middle of a job: the line is erased, so the shell's prompt comes
// on a clean line; the program ends by the signal; the old file stays and nothing is left beside,
// also where the file system has no unnamed files and the new file has a hidden name meanwhile.
TEST_F(TerminalTest, InterruptionErasesTheLineAndLeavesNothing) {
  for (const bool unnamedFiles : {true, false}) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(strsignal(signal)) + (unnamedFiles ? "" : ", no unnamed files"));
      const std::string output = Write("output", kOld);
      int pipeFds[2];
      ASSERT_EQ(pipe(pipeFds), 0);
      Terminal terminal(80);
      const int readEnd = pipeFds[0];
      const int writeEnd = pipeFds[1];
      const pid_t child =
          StartOn(terminal, {"decode", "-", output}, [readEnd, writeEnd, unnamedFiles] {
            dup2(readEnd, 0);
            close(writeEnd);
            if (!unnamedFiles) PreloadNoTmpfileShim();
          });
      close(readEnd);
      const std::string text = ReferenceEncode(RandomBytes(30000, 14));
      ASSERT_EQ(write(writeEnd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
      ASSERT_TRUE(terminal.WaitFor(" KiB ")) << testing::PrintToString(terminal.Shown());
      if (!unnamedFiles) {
        EXPECT_EQ(Dir.Entries().size(), 4u) << "the new file has a name while it is written";
      }
      if (signal == SIGINT)
        ASSERT_EQ(write(terminal.Keyboard(), "\003", 1), 1); // Ctrl-C, as typed
      else
        kill(child, signal);
      const Outcome outcome = Finish(child);
      close(writeEnd);
      const std::string shown = terminal.All();
      EXPECT_EQ(outcome.signal, signal) << "status " << outcome.status;
      EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K") << testing::PrintToString(shown);
      EXPECT_EQ(ReadFile(output), kOld);
      EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"output", "stderr", "stdout"}));
    }
  }
}

// Text typed at a terminal ends with one Ctrl-D at the start of a line, as for any program that
// reads a terminal, also where the start of the input is read first to name its media type.
TEST_F(TerminalTest, OneCtrlDEndsTypedInput) {
  for (const char* option : {"--data-uri", "--lf"}) {
    SCOPED_TRACE(option);
    const std::string output = Dir.Path(std::string("typed") + option);
    Terminal terminal(80);
    // Standard error is on the terminal: standard input is made the same.
    const pid_t child = StartOn(terminal, {"encode", option, "-", output}, [] { dup2(2, 0); });
    ASSERT_EQ(write(terminal.Keyboard(), "hello\n\004", 7), 7);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 500 && ended == 0; ++i) {
      ended = waitpid(child, &status, WNOHANG);
      if (ended == 0) std::this_thread::sleep_for(milliseconds(10));
    }
    if (ended == 0) {
      ADD_FAILURE() << "still waiting for input after one Ctrl-D";
      ASSERT_EQ(write(terminal.Keyboard(), "\004", 1), 1);
      Finish(child);
    }
    EXPECT_TRUE(ended == 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
    std::string text = ReadFile(output);
    if (text.ends_with('\n')) text.pop_back();
    EXPECT_TRUE(text.ends_with("aGVsbG8K")) << text;
  }
}

// A signal that was ignored when the program started stays ignored, as nohup wants.
TEST_F(TerminalTest, IgnoredHangupStaysIgnored) {
  const std::string output = Write("output", kOld);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  Terminal terminal(80);
  const int readEnd = pipeFds[0];
  const int writeEnd = pipeFds[1];
  const pid_t child = StartOn(terminal, {"encode", "-", output}, [readEnd, writeEnd] {
    dup2(readEnd, 0);
    close(writeEnd);
    signal(SIGHUP, SIG_IGN);
  });
  close(readEnd);
  ASSERT_TRUE(terminal.WaitFor("0 B "));
  kill(child, SIGHUP);
  std::this_thread::sleep_for(milliseconds(100));
  EXPECT_EQ(write(writeEnd, "abc", 3), 3);
  close(writeEnd);
  const Outcome outcome = Finish(child);
  EXPECT_EQ(outcome.status, 0) << "signal " << outcome.signal;
  EXPECT_EQ(Frames(terminal.All()).back().rfind("3 B ", 0), 0u);
  EXPECT_EQ(ReadFile(output), "YWJj\r\n");
}

TEST_F(TerminalTest, AFailureErasesTheLineAndSaysWhy) {
  Terminal terminal(80);
  const Outcome outcome = RunOn(terminal, {"decode", Dir.Path("missing"), Dir.Path("out")});
  EXPECT_EQ(outcome.status, 1);
  const std::string shown = terminal.All();
  EXPECT_NE(shown.find("\r\033[Kkestravo-cli: cannot open " + Dir.Path("missing") +
                       ": No such file or directory"),
            std::string::npos)
      << testing::PrintToString(shown);
}

// Decoded bytes go to a terminal only when "-" asks for it; text may go there. No line is drawn
// over what is written to the same terminal, and -q draws none at all.
TEST_F(TerminalTest, WhatGoesToATerminal) {
  const std::string bytes = "\x1b[2J\x07 binary";
  const std::string binary = Write("binary", bytes);
  const std::string text = ReferenceEncode(bytes);
  const std::string textFile = Write("text", text);
  const std::string refused =
      "kestravo-cli: decoded bytes are not written to a terminal; give - as "
      "OUTPUT to write them there\nTry 'kestravo-cli --help' for more information.\n";
  const struct {
    std::vector<std::string> args;
    OnTerminal streams;
    int status;
    std::string shown;
    std::string err;
  } cases[] = {
      {{"decode", textFile}, OnTerminal::Output, 2, "", refused},
      {{"decode", "-q", "--", textFile}, OnTerminal::Both, 2, refused, ""},
      // A terminal named as OUTPUT is no OUTPUT at all.
      {{"decode", textFile, "/dev/stdout"}, OnTerminal::Output, 2, "", refused},
      {{"-d", textFile, "/dev/fd/1"}, OnTerminal::Both, 2, refused, ""},
      {{"decode", textFile, "/dev/tty"}, OnTerminal::Error, 2, refused, ""},
      {{"encode", binary, "/dev/stdout"}, OnTerminal::Both, 0, text, ""},
      {{"decode", textFile, "-"}, OnTerminal::Output, 0, bytes, ""},
      {{"decode", textFile, "-"}, OnTerminal::Both, 0, bytes, ""},
      {{"encode", binary}, OnTerminal::Both, 0, text, ""},
      {{"encode", "-q", binary, Dir.Path("out")}, OnTerminal::Error, 0, "", ""},
      {{"decode", "--quiet", textFile, Dir.Path("out")}, OnTerminal::Error, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Terminal terminal(80);
    terminal.MakeRaw();
    const Outcome outcome = RunOn(terminal, c.args, {}, c.streams);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_TRUE(terminal.All() == c.shown) << testing::PrintToString(terminal.Shown());
    EXPECT_EQ(outcome.err, c.err);
  }
  EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"binary", "text", "out", "stderr", "stdout"}));
}

// The reader of the output goes away (`| head`): the line is erased as for an interruption, and the
// program ends by SIGPIPE, as a writer into a pipe does.
TEST_F(TerminalTest, ReaderOfTheOutputGoesAway) {
  Write("input", RandomBytes(8 << 20, 15));
  Terminal terminal(80);
  const int side = terminal.Side();
  setenv("CLI", Cli().c_str(), 1);
  setenv("DIR", Dir.Path("").c_str(), 1);
  const pid_t child = Start({"bash", "-c",
                             "set -o pipefail; \"$CLI\" encode \"$DIR/input\" | "
                             "{ sleep 0.3; head -c 100 > /dev/null; }"},
                            [side] {
                              setsid();
                              ioctl(side, TIOCSCTTY, 0);
                              dup2(side, 2);
                            });
  terminal.CloseOurSide();
  EXPECT_EQ(Finish(child).status, 128 + SIGPIPE);
  const std::string shown = terminal.All();
  ASSERT_FALSE(Frames(shown).empty()) << "a line was drawn while the output waited";
  EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K") << testing::PrintToString(shown);
}

// The warning about skipped bytes comes on its own line, after the finished progress line.
TEST_F(TerminalTest, WarningAfterTheProgressLine) {
  const std::string damaged = Write("damaged.b64", "QUJD\r\nQU.!JD\r\n");
  Terminal terminal(80);
  EXPECT_EQ(RunOn(terminal, {"decode", damaged, Dir.Path("out")}).status, 0);
  const std::string shown = terminal.All();
  const std::string warning = "\033[K\r\nkestravo-cli: warning: " + damaged +
                              ": 2 bytes are not Base64 and were skipped, the first at byte 8\r\n";
  ASSERT_GE(shown.size(), warning.size());
  EXPECT_EQ(shown.substr(shown.size() - warning.size()), warning) << testing::PrintToString(shown);
}

} // namespace
} // namespace kestravo::test
