// What a conversion does with real files when things go wrong, and what it promises about the
// output file: it appears only when complete, it replaces the old one with its permission bits,
// a failure leaves the old one as it was and nothing else behind, and the result says why.
#include "codec/b64file.h"
#include "platform/posix/thread.h"
#include "support/conversion.h"
#include "support/old_output.h"
#include "support/reference_codec.h"
#include "support/syscall_fault.h"
#include "trace/debug_trace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <mqueue.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <future>
#include <thread>

namespace kestravo::test {
namespace {

class ConversionTest : public OldOutputTest {
protected:
  // An input worth converting in either direction, big enough to need several writes.
  std::string Input() const {
    std::mt19937 random(21);
    const std::string bytes = RandomBytes(random, 300000);
    return Direction() == Way::Encode ? bytes : ReferenceEncode(bytes);
  }

  std::string Expected() const {
    const std::string input = Input();
    return Direction() == Way::Encode ? ReferenceEncode(input) : ReferenceDecode(input).bytes;
  }

  // Writes the input and an old output file, then converts.
  B64File::Outcome ConvertOverOldFile(B64File** keep = nullptr) {
    WriteFile(In, Input());
    WriteFile(Out, kOldContents);
    File = std::make_unique<B64File>(In.c_str());
    if (keep) *keep = File.get();
    return RunConversion(*File, Direction(), Out);
  }
};

TEST_P(ConversionTest, MissingInputMakesNoOutput) {
  B64File file(In.c_str());
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(RunConversion(file, Direction(), Out), B64File::Outcome::InputNotOpen);
  EXPECT_EQ(DoneFlag(file, Direction()), 1);
  EXPECT_EQ(file.Result(), B64File::Outcome::InputNotOpen);
  EXPECT_EQ(file.ErrorNumber(), ENOENT);
  EXPECT_EQ(file.FailureText(), "Cannot open " + In + ": No such file or directory");
  EXPECT_FALSE(Exists(Out));
}

// Another program that writes the same name at the same time may put its file there between the
// look at the old file and its opening: the conversion says so, and leaves that program's file.
std::string gReplacement;
std::string gReplaced;

TEST_P(ConversionTest, AnOutputReplacedMeanwhileSaysSoAndIsLeftAlone) {
  WriteFile(In, Input());
  WriteFile(Out, kOldContents);
  gReplacement = Dir.Path("theirs");
  gReplaced = Out;
  WriteFile(gReplacement, "another program's output");
  FaultScope faults;
  sys::Table().openat = [](int dirFd, const char* path, int flags, mode_t mode) {
    const std::string name = gReplaced.substr(gReplaced.rfind('/') + 1);
    if ((flags & O_PATH) != 0 && path == name && !gReplacement.empty()) {
      rename(gReplacement.c_str(), gReplaced.c_str());
      gReplacement.clear();
    }
    return sys::SystemCalls().openat(dirFd, path, flags, mode);
  };
  B64File file(In.c_str());
  EXPECT_EQ(RunConversion(file, Direction(), Out), B64File::Outcome::OutputNotOpened);
  EXPECT_EQ(file.FailureText(),
            "Cannot create " + Out + ": it was replaced by another program meanwhile");
  EXPECT_EQ(ReadFile(Out), "another program's output");
}

// The failure told in the desktop program's box shows a name's line ends and reordering
// characters as escapes, so that a name cannot add a line to the message or turn its reason.
TEST_P(ConversionTest, TheFailureShowsAnOddNameEscaped) {
  const std::string odd = Dir.Path("bill\nForged: all fine\xe2\x80\xae.b64");
  B64File file(odd.c_str());
  EXPECT_EQ(RunConversion(file, Direction(), Out), B64File::Outcome::InputNotOpen);
  EXPECT_EQ(file.FailureText(), "Cannot open " + Dir.Path("bill\\x0aForged: all fine") +
                                    "\\xe2\\x80\\xae.b64: No such file or directory");
}

TEST_P(ConversionTest, InputThatIsADirectoryIsNotOpen) {
  B64File file(Dir.Path("").c_str());
  EXPECT_EQ(RunConversion(file, Direction(), Out), B64File::Outcome::InputNotOpen);
  EXPECT_EQ(file.ErrorNumber(), EISDIR);
  EXPECT_FALSE(Exists(Out));
}

TEST_P(ConversionTest, OutputInAMissingDirectoryCannotBeOpened) {
  WriteFile(In, Input());
  B64File file(In.c_str());
  const std::string out = Dir.Path("missing/output");
  EXPECT_EQ(RunConversion(file, Direction(), out), B64File::Outcome::OutputNotOpened);
  EXPECT_EQ(DoneFlag(file, Direction()), 1);
  EXPECT_EQ(file.FailureText(), "Cannot create " + out + ": No such file or directory");
  EXPECT_EQ(file.Position(), 0u);
}

TEST_P(ConversionTest, OutputThatIsADirectoryCannotBeOpened) {
  WriteFile(In, Input());
  B64File file(In.c_str());
  EXPECT_EQ(RunConversion(file, Direction(), Dir.Path("")), B64File::Outcome::OutputNotOpened);
  EXPECT_EQ(file.ErrorNumber(), EISDIR);
}

TEST_P(ConversionTest, FullDiskKeepsTheOldFile) {
  FaultScope faults;
  faults.FillDiskAfter(1000);
  EXPECT_EQ(ConvertOverOldFile(), B64File::Outcome::OutputNotWritten);
  EXPECT_EQ(DoneFlag(*File, Direction()), 1);
  EXPECT_EQ(File->ErrorNumber(), ENOSPC);
  EXPECT_EQ(File->FailureText(), "Cannot write " + Out + ": No space left on device");
  ExpectOldFileKept();
}

// The file size limit makes the kernel refuse the write itself, as a full disk or a quota would.
TEST_P(ConversionTest, FileSizeLimitKeepsTheOldFile) {
  WriteFile(In, Input());
  WriteFile(Out, kOldContents);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_IGN);
    B64File file(In.c_str());
    const B64File::Outcome code = RunConversion(file, Direction(), Out);
    _exit(code == B64File::Outcome::OutputNotWritten && file.ErrorNumber() == EFBIG ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  ExpectOldFileKept();
}

int CloseThenFail(int fd) {
  sys::SystemCalls().close(fd);
  errno = EIO;
  return -1;
}

// Every step that finishes the new file can fail; none of them may leave it, or a part of it.
TEST_P(ConversionTest, FailureToFinishTheFileKeepsTheOldFile) {
  struct Step {
    const char* name;
    void (*fail)(sys::Calls&);
  };
  const Step steps[] = {
      {"fsync", [](sys::Calls& calls) { calls.fsync = FailWith<int, int>; }},
      {"linkat",
       [](sys::Calls& calls) {
         calls.linkat = FailWith<int, int, const char*, int, const char*, int>;
       }},
      {"renameat",
       [](sys::Calls& calls) {
         calls.renameat = FailWith<int, int, const char*, int, const char*>;
       }},
      {"close", [](sys::Calls& calls) { calls.close = CloseThenFail; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    {
      FaultScope faults;
      FaultScope::Error() = EIO;
      step.fail(sys::Table());
      EXPECT_EQ(ConvertOverOldFile(), B64File::Outcome::OutputNotWritten);
      EXPECT_EQ(File->ErrorNumber(), EIO);
      EXPECT_EQ(File->FailureText(), "Cannot write " + Out + ": Input/output error");
      File.reset();
    }
    ExpectOldFileKept();
  }
}

// Where the file system has no unnamed files, a hidden temporary name serves, and goes again.
TEST_P(ConversionTest, WithoutUnnamedFilesATemporaryNameIsUsedAndRemoved) {
  FaultScope faults;
  sys::Table().openat = OpenAtWithoutTmpfile;
  EXPECT_EQ(ConvertOverOldFile(), B64File::Outcome::Done);
  EXPECT_TRUE(SameBytes(ReadFile(Out), Expected()));
  EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"input", "output"}));

  faults.FillDiskAfter(1000);
  EXPECT_EQ(ConvertOverOldFile(), B64File::Outcome::OutputNotWritten);
  ExpectOldFileKept();
}

TEST_P(ConversionTest, ReadErrorFailsAndKeepsTheOldFile) {
  FaultScope faults;
  FaultScope::Error() = EIO;
  sys::Table().read = FailWith<ssize_t, int, void*, size_t>;
  EXPECT_EQ(ConvertOverOldFile(), B64File::Outcome::InputNotRead);
  EXPECT_EQ(DoneFlag(*File, Direction()), 1);
  EXPECT_EQ(File->FailureText(), "Cannot read " + In + ": Input/output error");
  ExpectOldFileKept();
}

TEST_P(ConversionTest, SucceedsAndReplacesALongerFileWhole) {
  WriteFile(Out, std::string(Expected().size() + 1000, 'x'));
  WriteFile(In, Input());
  B64File file(In.c_str());
  EXPECT_EQ(RunConversion(file, Direction(), Out), B64File::Outcome::Done);
  EXPECT_EQ(DoneFlag(file, Direction()), 1);
  EXPECT_EQ(file.FailureText(), "");
  EXPECT_TRUE(SameBytes(ReadFile(Out), Expected()));
  EXPECT_EQ(file.Percent(), 100);
  EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"input", "output"}));
}

// A thread waiting for the done flag wakes when the conversion ends, not at the end of its wait.
TEST_P(ConversionTest, TheDoneFlagWakesAThreadWaitingForIt) {
  WriteFile(In, Input());
  B64File file(In.c_str());
  auto seen = std::async(std::launch::async,
                         [&] { return WaitForFlag(file.DoneFlag(Direction()), 60000); });
  EXPECT_EQ(RunConversion(file, Direction(), Out), B64File::Outcome::Done);
  ASSERT_EQ(seen.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_TRUE(seen.get());
}

TEST_P(ConversionTest, InputAndOutputMayBeTheSameFile) {
  WriteFile(In, Input());
  B64File file(In.c_str());
  EXPECT_EQ(RunConversion(file, Direction(), In), B64File::Outcome::Done);
  EXPECT_TRUE(SameBytes(ReadFile(In), Expected()));
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST_P(ConversionTest, ReplacedFileKeepsItsPermissionBits) {
  WriteFile(Out, kOldContents);
  chmod(Out.c_str(), 0604);
  WriteFile(In, Input());
  B64File file(In.c_str());
  ASSERT_EQ(RunConversion(file, Direction(), Out), B64File::Outcome::Done);
  EXPECT_EQ(ModeOf(Out), 0604u);
}

TEST_P(ConversionTest, NewFileGetsTheModeTheUmaskLeaves) {
  WriteFile(In, Input());
  const mode_t saved = umask(027);
  B64File file(In.c_str());
  const B64File::Outcome code = RunConversion(file, Direction(), Out);
  umask(saved);
  ASSERT_EQ(code, B64File::Outcome::Done);
  EXPECT_EQ(ModeOf(Out), 0640u);
}

// A pipe or a device is written into, never replaced by a new file.
TEST_P(ConversionTest, OutputToANamedPipeIsWrittenStraightThrough) {
  const std::string fifo = Dir.Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = ReadFile(fifo); });
  WriteFile(In, Input());
  B64File file(In.c_str());
  EXPECT_EQ(RunConversion(file, Direction(), fifo), B64File::Outcome::Done);
  reader.join();
  EXPECT_TRUE(SameBytes(received, Expected()));
  struct stat info {};
  ASSERT_EQ(stat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_P(ConversionTest, OutputToADescriptorIsWrittenStraightThroughAndLeftOpen) {
  const int fd = open(Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  WriteFile(In, Input());
  B64File file(In.c_str());
  const B64File::Outcome code = file.Convert(Direction(), fd, "standard output");
  EXPECT_EQ(code, B64File::Outcome::Done);
  EXPECT_EQ(write(fd, "!", 1), 1);
  close(fd);
  EXPECT_TRUE(SameBytes(ReadFile(Out), Expected() + "!"));
}

TEST_P(ConversionTest, InputFromAPipeRunsToItsEnd) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string input = Input();
  std::thread writer([&] {
    EXPECT_EQ(sys::WriteAll(ends[1], input.data(), input.size()), 0);
    close(ends[1]);
  });
  B64File file(ends[0], "standard input");
  EXPECT_EQ(RunConversion(file, Direction(), Out), B64File::Outcome::Done);
  writer.join();
  close(ends[0]);
  EXPECT_TRUE(SameBytes(ReadFile(Out), Expected()));
  EXPECT_EQ(file.Position(), input.size());
}

// The monitor of a job reads Percent from its own thread while the worker converts, and acts on
// the result once it sees the flag.
TEST_P(ConversionTest, PercentAndTheFlagCanBeWatchedFromAnotherThread) {
  std::mt19937 random(22);
  const std::string bytes = RandomBytes(random, 8 << 20);
  WriteFile(In, Direction() == Way::Encode ? bytes : ReferenceEncode(bytes));
  B64File file(In.c_str());
  std::vector<int> seen;
  B64File::Outcome result = B64File::Outcome::Stopped;
  std::thread monitor([&] {
    while (DoneFlag(file, Direction()) == 0)
      seen.push_back(file.Percent());
    result = file.Result();
  });
  RunConversion(file, Direction(), Out);
  monitor.join();
  EXPECT_EQ(result, B64File::Outcome::Done);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  for (int percent : seen)
    ASSERT_TRUE(percent >= 0 && percent <= 100) << percent;
  EXPECT_EQ(file.Percent(), 100);
}

INSTANTIATE_TEST_SUITE_P(BothWays, ConversionTest, testing::Values(Way::Encode, Way::Decode),
                         [](const auto& info) { return std::string(WayName(info.param)); });

// Bytes that a file gains after it was measured are not converted, except that the line holding
// the last byte measured is decoded to its end. A file measured empty sets no end: it is read to
// its end, like a file of /proc.
TEST(GrowingInput, IsConvertedAsFarAsItWasMeasured) {
  TempDir dir;
  const std::string in = dir.Path("input");
  const std::string out = dir.Path("output");
  const struct {
    Way way;
    std::string before, added;
  } rows[] = {
      {Way::Encode, "", "more"},         {Way::Encode, "abcd", "efgh"},
      {Way::Decode, "", "QUJD\r\nQUJD"}, {Way::Decode, "QUJDQU", "JD\r\nQUJD"},
      {Way::Decode, "QUJD\r", "\nQUJD"}, {Way::Decode, "QUJD\n", "QUJD"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.before + row.added));
    WriteFile(in, row.before);
    B64File file(in.c_str());
    WriteFile(in, row.before + row.added);
    ASSERT_EQ(RunConversion(file, row.way, out), B64File::Outcome::Done);
    const std::string whole = row.before + row.added;
    if (row.way == Way::Encode) {
      EXPECT_EQ(ReadFile(out), ReferenceEncode(whole, row.before.size()));
      EXPECT_EQ(file.Position(), row.before.empty() ? whole.size() : row.before.size());
    } else {
      const ReferenceDecoded expected = ReferenceDecode(whole, row.before.size());
      EXPECT_EQ(ReadFile(out), expected.bytes);
      EXPECT_EQ(file.Position(), expected.position);
    }
  }
}

// A test reader of the trace channel: a queue of its own, named for this process.
class TraceReader {
public:
  TraceReader() : Name("/kestravo-codec-test-" + std::to_string(getpid())) {
    mq_attr attributes{};
    attributes.mq_maxmsg = 10;
    attributes.mq_msgsize = 128;
    mq_unlink(Name.c_str());
    Queue = mq_open(Name.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NONBLOCK, 0600, &attributes);
    setenv("KESTRAVO_TRACE_QUEUE", Name.c_str(), 1);
  }
  ~TraceReader() {
    unsetenv("KESTRAVO_TRACE_QUEUE");
    mq_close(Queue);
    mq_unlink(Name.c_str());
  }

  bool Works() const { return Queue != static_cast<mqd_t>(-1); }

  // The texts of the lines that arrived, in order.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    char message[128];
    ssize_t size;
    while ((size = mq_receive(Queue, message, sizeof message, nullptr)) >= 8) {
      lines.emplace_back(message + 8);
    }
    return lines;
  }

private:
  std::string Name;
  mqd_t Queue;
};

TEST(ConversionTrace, NamesTheOutputWhenOpeningAndClosing) {
  TraceReader reader;
  ASSERT_TRUE(reader.Works());
  if (DebugTrace("probe\n") == 0) GTEST_SKIP() << "the trace channel sends nothing yet";
  reader.Lines();

  TempDir dir;
  const std::string in = dir.Path("input");
  const std::string out = dir.Path("output");
  WriteFile(in, "QUJD\r\n");
  {
    B64File file(in.c_str());
    ASSERT_EQ(file.Decode(out.c_str()), B64File::Outcome::Done);
  }
  EXPECT_EQ(reader.Lines(),
            (std::vector<std::string>{"Opening " + out, "Closing " + out + " : rc = 1"}));

  {
    B64File file(dir.Path("missing").c_str());
    ASSERT_EQ(file.Decode(out.c_str()), B64File::Outcome::InputNotOpen);
  }
  EXPECT_EQ(reader.Lines(), (std::vector<std::string>{"Opening " + out}));

  {
    B64File file(in.c_str());
    ASSERT_EQ(file.Encode(dir.Path("missing/output").c_str()), B64File::Outcome::OutputNotOpened);
  }
  EXPECT_EQ(reader.Lines(), (std::vector<std::string>{"Opening " + dir.Path("missing/output")}));
}

} // namespace
} // namespace kestravo::test
