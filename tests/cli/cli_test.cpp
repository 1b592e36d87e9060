// kestravo-cli as a user runs it: real processes, real files, the output of other Base64 tools,
// exit statuses and the exact messages, and the progress bar on a terminal.
#include "support/reference_codec.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

extern char** environ;

namespace kestravo::test {
namespace {

struct Outcome {
  int status; // the exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

std::string Cli() {
  const char* path = std::getenv("KESTRAVO_CLI");
  return path != nullptr ? path : "kestravo-cli";
}

class CliTest : public testing::Test {
protected:
  // Starts argv with standard input from a file and standard output into a file; standard error
  // goes into a file too, or to the terminal whose descriptor is given (which is then closed).
  pid_t Start(const std::vector<std::string>& argv, const std::string& input = "/dev/null",
              int terminalFd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, Dir.Path("stdout").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (terminalFd >= 0)
      posix_spawn_file_actions_adddup2(&actions, terminalFd, 2);
    else
      posix_spawn_file_actions_addopen(&actions, 2, Dir.Path("stderr").c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    for (const std::string& arg : argv)
      args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t child = -1;
    EXPECT_EQ(posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ), 0)
        << "cannot start " << argv[0];
    posix_spawn_file_actions_destroy(&actions);
    if (terminalFd >= 0) close(terminalFd);
    return child;
  }

  Outcome Finish(pid_t child) {
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return {-1, "", ""};
    const std::string err = Exists(Dir.Path("stderr")) ? ReadFile(Dir.Path("stderr")) : "";
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(Dir.Path("stdout")), err};
  }

  Outcome Spawn(const std::vector<std::string>& argv, const std::string& input = "/dev/null") {
    return Finish(Start(argv, input));
  }

  Outcome Run(const std::vector<std::string>& args, const std::string& input = "/dev/null") {
    std::vector<std::string> argv{Cli()};
    argv.insert(argv.end(), args.begin(), args.end());
    return Spawn(argv, input);
  }

  // A shell command line, with $CLI naming the program and $DIR the test's directory.
  Outcome Shell(const std::string& command) {
    setenv("CLI", Cli().c_str(), 1);
    setenv("DIR", Dir.Path("").c_str(), 1);
    return Spawn({"sh", "-c", command});
  }

  std::string Write(const std::string& name, std::string_view data) {
    WriteFile(Dir.Path(name), data);
    return Dir.Path(name);
  }

  TempDir Dir;
};

std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes)
    byte = static_cast<char>(random() & 0xff);
  return bytes;
}

TEST_F(CliTest, HelpAndVersion) {
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: kestravo-cli encode INPUT OUTPUT\n"
                           "       kestravo-cli decode INPUT OUTPUT\n",
                           0),
            0u)
      << help.out;
  EXPECT_EQ(help.err, "");

  const Outcome version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("kestravo-cli ") + KESTRAVO_VERSION + "\n");
}

TEST_F(CliTest, BadUsageExitsWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {},          {"frobnicate", "a", "b"}, {"encode"}, {"encode", "a"}, {"decode", "a", "b", "c"},
      {"--bogus"}, {"--help", "extra"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err.rfind("kestravo-cli: ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find("Usage: kestravo-cli encode INPUT OUTPUT"), std::string::npos);
  }
}

TEST_F(CliTest, FailuresNameTheFileAndTheReason) {
  const std::string input = Write("input", "abc");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"encode", Dir.Path("missing"), Dir.Path("out")},
       "kestravo-cli: cannot open " + Dir.Path("missing") + ": No such file or directory\n"},
      {{"decode", input, Dir.Path("no/out")},
       "kestravo-cli: cannot open " + Dir.Path("no/out") + ": No such file or directory\n"},
      {{"encode", input, "/dev/full"},
       "kestravo-cli: cannot write /dev/full: No space left on device\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, c.message);
  }
  EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"input", "stderr", "stdout"}));
}

// What `base64 -w 76` writes, with CR LF line ends, is what encode writes, byte for byte.
TEST_F(CliTest, EncodeWritesWhatBase64WritesWithCrLf) {
  for (size_t size : {0, 1, 2, 3, 56, 57, 58, 114, 100000}) {
    SCOPED_TRACE(size);
    const std::string input = Write("input", RandomBytes(size, static_cast<unsigned>(size)));
    ASSERT_EQ(Run({"encode", input, Dir.Path("ours")}).status, 0);
    ASSERT_EQ(Shell("base64 -w 76 \"$DIR/input\" | sed 's/$/\\r/' > \"$DIR/theirs\"").status, 0);
    EXPECT_TRUE(ReadFile(Dir.Path("ours")) == ReadFile(Dir.Path("theirs")));
    ASSERT_EQ(Run({"decode", Dir.Path("ours"), Dir.Path("back")}).status, 0);
    EXPECT_TRUE(ReadFile(Dir.Path("back")) == ReadFile(input));
  }
}

TEST_F(CliTest, DecodeReadsWhatOtherToolsWrite) {
  const std::string original = RandomBytes(70000, 7);
  Write("original", original);
  const char* encoders[] = {
      "base64 -w 0",
      "base64 -w 1",
      "base64 -w 50",
      "base64 -w 64",
      "base64 -w 76",
      "base64 -w 77",
      "base64 -w 1000",
      "openssl base64",
      "openssl base64 -A",
      "python3 -c 'import base64, sys; "
      "sys.stdout.buffer.write(base64.encodebytes(sys.stdin.buffer.read()))'",
      "base64 -w 76 | sed 's/$/\\r/' | tr '\\n' ' '", // CR line ends, blanks between
  };
  for (const char* encoder : encoders) {
    SCOPED_TRACE(encoder);
    std::string command = "(";
    command.append(encoder).append(") < \"$DIR/original\" > \"$DIR/text\"");
    ASSERT_EQ(Shell(command).status, 0);
    ASSERT_GT(ReadFile(Dir.Path("text")).size(), original.size());
    const Outcome outcome = Run({"decode", Dir.Path("text"), Dir.Path("decoded")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(ReadFile(Dir.Path("decoded")) == original);
  }
}

TEST_F(CliTest, DashIsStandardInputAndOutput) {
  const std::string bytes = RandomBytes(200000, 8);
  const std::string input = Write("input", bytes);
  const std::string text = ReferenceEncode(bytes);

  Outcome outcome = Run({"encode", "-", "-"}, input);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(outcome.out == text);

  Write("text", text);
  outcome = Run({"decode", "-", "-"}, Dir.Path("text"));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(outcome.out == bytes);

  // A pipe has no length: the conversion runs to the end of its input.
  outcome = Shell("cat \"$DIR/input\" | \"$CLI\" encode - - | \"$CLI\" decode - \"$DIR/back\"");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(ReadFile(Dir.Path("back")) == bytes);
  EXPECT_EQ(outcome.err, "") << "no progress bar when standard error is no terminal";
}

// KESTRAVO_KERNEL forces a kernel; a name this processor does not know gives the scalar one.
TEST_F(CliTest, AnyKernelNameGivesTheSameText) {
  const std::string bytes = RandomBytes(10000, 12);
  Write("input", bytes);
  for (const char* kernel : {"scalar", "no-such-kernel", ""}) {
    SCOPED_TRACE(kernel);
    setenv("KERNEL", kernel, 1);
    const Outcome outcome =
        Shell("KESTRAVO_KERNEL=\"$KERNEL\" \"$CLI\" encode \"$DIR/input\" \"$DIR/out\"");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ReadFile(Dir.Path("out")), ReferenceEncode(bytes));
  }
  unsetenv("KERNEL");
}

TEST_F(CliTest, OutputMayReplaceTheInput) {
  const std::string bytes = RandomBytes(5000, 9);
  const std::string path = Write("file", bytes);
  ASSERT_EQ(Run({"encode", path, path}).status, 0);
  EXPECT_EQ(ReadFile(path), ReferenceEncode(bytes));
  ASSERT_EQ(Run({"decode", path, path}).status, 0);
  EXPECT_TRUE(ReadFile(path) == bytes);
}

class TerminalTest : public CliTest {
protected:
  // Runs the program with standard error on a new terminal and returns what it showed there.
  std::string OnTerminal(const std::vector<std::string>& argv, int& status) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    grantpt(master);
    unlockpt(master);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave, 0);
    const pid_t child = Start(argv, "/dev/null", slave);
    std::string shown;
    char buffer[4096];
    ssize_t size;
    // The reads end when the program's side of the terminal has closed.
    while ((size = read(master, buffer, sizeof buffer)) > 0)
      shown.append(buffer, size);
    close(master);
    status = Finish(child).status;
    return shown;
  }
};

TEST_F(TerminalTest, ProgressBarReachesHundredPercent) {
  const std::string input = Write("input", RandomBytes(3 << 20, 10));
  int status = -1;
  const std::string shown = OnTerminal({Cli(), "encode", input, Dir.Path("out")}, status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(shown.find("100% [########################################]"), std::string::npos)
      << testing::PrintToString(shown);
  EXPECT_EQ(shown.back(), '\n');
}

TEST_F(TerminalTest, ProgressOfAPipeCountsBytes) {
  Write("input", RandomBytes(100000, 11));
  int status = -1;
  setenv("CLI", Cli().c_str(), 1);
  setenv("DIR", Dir.Path("").c_str(), 1);
  const std::string shown =
      OnTerminal({"sh", "-c", "cat \"$DIR/input\" | \"$CLI\" encode - \"$DIR/out\""}, status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(shown.find("97.7 KiB"), std::string::npos) << testing::PrintToString(shown);
  EXPECT_EQ(shown.find('%'), std::string::npos);
}

TEST_F(TerminalTest, AFailureClearsTheBarAndSaysWhy) {
  int status = -1;
  const std::string shown =
      OnTerminal({Cli(), "decode", Dir.Path("missing"), Dir.Path("out")}, status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(shown.find("\r\033[Kkestravo-cli: cannot open " + Dir.Path("missing") +
                       ": No such file or directory"),
            std::string::npos)
      << testing::PrintToString(shown);
}

} // namespace
} // namespace kestravo::test
