// kestravo-cli converting files as a user runs it: the output of other Base64 tools, standard input
// and output, the exact messages of a failure.
#include "cli/cli_fixture.h"
#include "support/reference_codec.h"

#include <set>
#include <sys/socket.h>
#include <sys/un.h>

namespace kestravo::test {
namespace {

// Every row is a run that must fail, started through Run, which puts the program's path in front
// of the row's arguments. Both the exit status and the whole of standard error are compared, so an
// extra line or a changed word fails the row.
TEST_F(CliTest, FailuresNameTheFileAndTheReason) {
  const std::string input = Write("input", "abc");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"encode", Dir.Path("missing"), Dir.Path("out")},
       "kestravo-cli: cannot open " + Dir.Path("missing") + ": No such file or directory\n"},
      {{"decode", input, Dir.Path("no/out")},
       "kestravo-cli: cannot create " + Dir.Path("no/out") + ": No such file or directory\n"},
      {{"encode", input, "/dev/full"},
       "kestravo-cli: cannot write /dev/full: No space left on device\n"},
      {{"decode", Dir.Path("missing")},
       "kestravo-cli: cannot open " + Dir.Path("missing") + ": No such file or directory\n"},
      {{"encode", Dir.Path("")},
       "kestravo-cli: cannot open " + Dir.Path("") + ": Is a directory\n"},
      {{"encode", input, ""}, "kestravo-cli: cannot create '': No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    // Start truncates "stdout" and "stderr" for every child, so the message read here belongs to
    // this run alone.
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, c.message);
  }
  // The set is exact: the failed runs may leave neither "out" nor a temporary file behind.
  // "stdout" and "stderr" are there because Start creates them for the child.
  EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"input", "stderr", "stdout"}));
}

// What `base64 -w 76` writes, with CR LF line ends, is what encode writes, byte for byte.
TEST_F(CliTest, EncodeWritesWhatBase64WritesWithCrLf) {
  // The sizes sit around the ends of lines: 57 bytes make 57 / 3 * 4 = 76 characters, one full
  // line; 56 fill the same line with padding; 58 spill four characters onto a second line; 114
  // fill two lines.
  for (size_t size : {0, 1, 2, 3, 56, 57, 58, 114, 100000}) {
    SCOPED_TRACE(size);
    const std::string input = Write("input", RandomBytes(size, static_cast<unsigned>(size)));
    ASSERT_EQ(Run({"encode", input, Dir.Path("ours")}).status, 0);
    // sed puts a carriage return before each line feed, since base64 ends its lines with a line
    // feed alone.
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
    // The parentheses make the redirections hold for the whole pipeline. Without them "<" would
    // bind to its last command, and the encoder at its head would read the /dev/null that Start
    // sets up.
    std::string command = "(";
    command.append(encoder).append(") < \"$DIR/original\" > \"$DIR/text\"");
    ASSERT_EQ(Shell(command).status, 0);
    // A pipeline's status is that of its last command, so a failed encoder at its head can go
    // unnoticed above. Base64 turns 70000 bytes into at least 93336 characters, so a shorter text
    // shows that the encoder did not do its work.
    ASSERT_GT(ReadFile(Dir.Path("text")).size(), original.size());
    const Outcome outcome = Run({"decode", Dir.Path("text"), Dir.Path("decoded")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(ReadFile(Dir.Path("decoded")) == original);
  }
}

// As base64 does: a missing INPUT or OUTPUT, or "-", is standard input or output.
TEST_F(CliTest, StandardInputAndOutputByDefault) {
  const std::string bytes = RandomBytes(200000, 8);
  const std::string input = Write("input", bytes);
  const std::string text = ReferenceEncode(bytes);
  const std::string textFile = Write("text", text);
  const struct {
    std::vector<std::string> args;
    std::string standardInput;
    const std::string& expected;
  } cases[] = {
      {{"encode"}, input, text},
      {{"encode", "-"}, input, text},
      {{"encode", "-", "-"}, input, text},
      {{"encode", input}, "/dev/null", text},
      {{"-q", "encode", input, "-"}, "/dev/null", text},
      {{"decode"}, textFile, bytes},
      {{"decode", textFile}, "/dev/null", bytes},
      {{"decode", "-", "-"}, textFile, bytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    // InputFrom runs in the child after Start's own redirections and replaces standard input. The
    // rows that name a file get /dev/null there, so a program that read standard input instead
    // would give the wrong output.
    const Outcome outcome = Run(c.args, InputFrom(c.standardInput));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(outcome.out == c.expected);
    EXPECT_EQ(outcome.err, "");
  }

  // A pipe has no length: the conversion runs to the end of its input.
  const Outcome outcome =
      Shell("cat \"$DIR/input\" | \"$CLI\" encode | \"$CLI\" decode - \"$DIR/back\"");
  // This is the status of decode, the last of the pipeline; a failure of encode shows in the bytes
  // compared next.
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(ReadFile(Dir.Path("back")) == bytes);
  EXPECT_EQ(outcome.err, "") << "no progress line when standard error is no terminal";
}

// KESTRAVO_KERNEL forces a kernel; a name this processor does not know gives the scalar one.
TEST_F(CliTest, AnyKernelNameGivesTheSameText) {
  const std::string bytes = RandomBytes(10000, 12);
  Write("input", bytes);
  for (const char* kernel : {"scalar", "no-such-kernel", ""}) {
    SCOPED_TRACE(kernel);
    // The shell started below inherits the variable, and its command line hands the value to the
    // program as KESTRAVO_KERNEL.
    setenv("KERNEL", kernel, 1);
    const Outcome outcome =
        Shell("KESTRAVO_KERNEL=\"$KERNEL\" \"$CLI\" encode \"$DIR/input\" \"$DIR/out\"");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ReadFile(Dir.Path("out")), ReferenceEncode(bytes));
  }
  // The environment belongs to the whole test process, so the variable is removed before other
  // tests run.
  unsetenv("KERNEL");
}

// Standard output on a socket, as a service manager or a test harness gives it, named as
// /dev/stdout: a socket cannot be opened by name, so it is written through the descriptor, as "-"
// is. A socket on the file system is no file to write into.
TEST_F(CliTest, SocketNamedAsOutputIsWrittenThroughItsDescriptor) {
  const std::string bytes = RandomBytes(20000, 22);
  const std::string input = Write("input", bytes);
  const std::string text = ReferenceEncode(bytes);
  const std::string textFile = Write("text", text);
  const struct {
    std::vector<std::string> args;
    const std::string& expected;
  } cases[] = {
      {{"encode", input, "/dev/stdout"}, text},
      {{"encode", input, "/proc/self/fd/1"}, text},
      {{"-d", textFile, "/dev/fd/1"}, bytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    int ends[2];
    // Both ends close on exec. The copy that dup2 makes on descriptor 1 does not carry that flag,
    // so it is the only end the program keeps.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    const int ours = ends[0];
    const int theirs = ends[1];
    std::vector<std::string> argv{Cli()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // Run is no use here: it waits for the child before the socket could be read.
    const pid_t child = Start(argv, [theirs] { dup2(theirs, 1); });
    // While this process held a copy of the child's end, the read loop below would never see the
    // end of the stream.
    close(theirs);
    std::string received;
    char buffer[65536];
    ssize_t size;
    // The socket is drained before Finish waits, because a child blocked on a full socket buffer
    // would never exit.
    while ((size = read(ours, buffer, sizeof buffer)) > 0)
      received.append(buffer, static_cast<size_t>(size));
    close(ours);
    const Outcome outcome = Finish(child);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(received == c.expected) << received.size() << " bytes";
  }

  const std::string path = Dir.Path("socket");
  const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less leaves room for a terminating zero, which copy does not write but the zeroed
  // address already holds.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  // bind alone creates the socket's name in the directory; nothing needs to listen, as opening
  // such a name fails either way.
  ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const Outcome outcome = Run({"encode", input, path});
  close(listening);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "kestravo-cli: cannot create " + path + ": No such device or address\n");
}

// Input and output are one path, so the result is right only if the old content is read in full
// before it is lost. The second run decodes what the first one wrote, which brings the file back
// to its first bytes.
TEST_F(CliTest, OutputMayReplaceTheInput) {
  const std::string bytes = RandomBytes(5000, 9);
  const std::string path = Write("file", bytes);
  ASSERT_EQ(Run({"encode", path, path}).status, 0);
  EXPECT_EQ(ReadFile(path), ReferenceEncode(bytes));
  ASSERT_EQ(Run({"decode", path, path}).status, 0);
  EXPECT_TRUE(ReadFile(path) == bytes);
}

} // namespace
} // namespace kestravo::test
