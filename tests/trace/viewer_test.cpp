#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mqueue.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/posix/message_queue.h"
#include "reliability/child.h"
#include "support/queue_probe.h"
#include "trace/debug_trace.h"
#include "trace/trace_element.h"

extern char** environ;

namespace {

using kestravo::test::ChildResult;
using kestravo::test::RunAsUser;

std::string ViewerPath() {
  const char* path = std::getenv("KESTRAVO_TRACE_VIEWER");
  return path != nullptr ? path : KESTRAVO_BINARY_DIR "/bin/kestravo-trace";
}

// kestravo-trace started on a queue of its own, its standard output read through a pipe.
class Viewer {
public:
  // With errPath, its standard error goes to that file.
  explicit Viewer(const std::string& queueName, const std::string& errPath = {})
      : QueueName(queueName) {
    setenv("KESTRAVO_TRACE_QUEUE", QueueName.c_str(), 1);
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    if (!errPath.empty()) {
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    const std::string path = ViewerPath();
    char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
    if (posix_spawn(&Process, path.c_str(), &actions, nullptr, arguments, environ) != 0) {
      Process = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    Output = pipeEnds[0];
  }

  ~Viewer() {
    if (Process > 0) {
      kill(Process, SIGKILL);
      waitpid(Process, nullptr, 0);
    }
    if (Output >= 0) close(Output);
    MessageQueue::Unlink(QueueName.c_str());
    unsetenv("KESTRAVO_TRACE_QUEUE");
  }

  bool Started() const { return Process > 0; }

  // True once the viewer's queue (by default the one it was given) takes lines.
  bool WaitForQueue(const std::string& name = {}) {
    const std::string& read = name.empty() ? QueueName : name;
    for (int i = 0; i < 1000; ++i) {
      MessageQueue queue;
      if (queue.OpenForSending(read.c_str()) == MessageQueue::OpenResult::Opened) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::vector<std::string> ReadLines(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Lines(Pending).size() < count && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{Output, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char buffer[512];
      const ssize_t size = read(Output, buffer, sizeof buffer);
      if (size <= 0) break;
      Pending.append(buffer, static_cast<std::size_t>(size));
    }
    return Lines(Pending);
  }

  // Sends the signal and returns the exit status, or -1 when the viewer did not exit normally.
  int Stop(int signal) {
    kill(Process, signal);
    int status = 0;
    const pid_t ended = waitpid(Process, &status, 0);
    Process = -1;
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

private:
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }

  std::string QueueName;
  pid_t Process = -1;
  int Output = -1;
  std::string Pending;
};

std::string UniqueQueueName(const char* what) {
  return std::string("/kestravo-viewer-") + what + "-" + std::to_string(getpid());
}

// Each line is "HH:MM:SS " followed by the text expected.
void ExpectLines(const std::vector<std::string>& lines, const std::vector<std::string>& texts) {
  ASSERT_EQ(lines.size(), texts.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    ASSERT_GE(line.size(), 9u) << line;
    for (std::size_t at : {0, 1, 3, 4, 6, 7})
      EXPECT_TRUE(std::isdigit(line[at])) << line;
    EXPECT_EQ(line[2], ':') << line;
    EXPECT_EQ(line[5], ':') << line;
    EXPECT_EQ(line[8], ' ') << line;
    EXPECT_EQ(line.substr(9), texts[i]);
  }
}

class TraceViewerTest : public ::testing::TestWithParam<int> {};

TEST_P(TraceViewerTest, PrintsTimedLinesAndRemovesItsQueueOnSignal) {
  const std::string name = UniqueQueueName("signal");
  Viewer viewer(name);
  ASSERT_TRUE(viewer.Started()) << ViewerPath();
  ASSERT_TRUE(viewer.WaitForQueue());

  EXPECT_EQ(DebugTrace("Opening %s\n", "/tmp/in.b64"), 20);
  DebugTrace("\aNo space left\n");
  DebugTrace("evil \x1b[2J path\n");
  DebugTrace("\n");
  ExpectLines(viewer.ReadLines(4),
              {"Opening /tmp/in.b64", "[BEL] No space left", R"(evil \x1b[2J path)", ""});

  EXPECT_EQ(viewer.Stop(GetParam()), 0);
  MessageQueue queue;
  EXPECT_EQ(queue.OpenForSending(name.c_str()), MessageQueue::OpenResult::NoQueue);
  EXPECT_EQ(DebugTrace("after the viewer\n"), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, TraceViewerTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return info.param == SIGTERM ? "Term" : "Int"; });

TEST(TraceViewer, TakesOverAQueueLeftBehind) {
  const std::string name = UniqueQueueName("stale");
  MessageQueue stale;
  ASSERT_TRUE(stale.Create(name.c_str(), static_cast<long>(kTraceElementMax), 10));
  stale.Close();
  Viewer viewer(name);
  ASSERT_TRUE(viewer.Started());
  DebugTrace("waiting since before\n"); // already in the queue when the viewer opens it
  ExpectLines(viewer.ReadLines(1), {"waiting since before"});
  EXPECT_EQ(viewer.Stop(SIGTERM), 0);
}

struct ShownRow {
  const char* traced;
  const char* shown;
};

// Traces each row's text and expects the viewer to show it as the row says. The queue holds
// only so many lines before they are read, so a call takes a few rows at most.
void ExpectShown(const char* queueTag, const std::vector<ShownRow>& rows) {
  const std::string name = UniqueQueueName(queueTag);
  Viewer viewer(name);
  ASSERT_TRUE(viewer.Started()) << ViewerPath();
  ASSERT_TRUE(viewer.WaitForQueue());
  std::vector<std::string> expected;
  for (const ShownRow& row : rows) {
    DebugTrace("%s\n", row.traced);
    expected.push_back(row.shown);
  }
  ExpectLines(viewer.ReadLines(rows.size()), expected);
  EXPECT_EQ(viewer.Stop(SIGTERM), 0);
}

// Bytes that a terminal takes as controls come out as \xNN, whether C0 or C1, as single bytes
// or as UTF-8 characters; other UTF-8 text, whose bytes fall in the C1 range too, comes out as
// it is.
TEST(TraceViewer, EscapesEveryControlAndKeepsText) {
  ExpectShown("controls", {
                              {"esc \x1b[2J", R"(esc \x1b[2J)"},
                              {"csi byte \x9b"
                               "31m",
                               R"(csi byte \x9b31m)"},
                              {"csi char \xc2\x9b"
                               "31m",
                               R"(csi char \xc2\x9b31m)"},
                              {"nel \xc2\x85 and \xc2\x80", R"(nel \xc2\x85 and \xc2\x80)"},
                              {"raw \x80\x85\x9f", R"(raw \x80\x85\x9f)"},
                              {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc2\xa0.",
                               "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc2\xa0."},
                              {"cut \xe2\x82", "cut \xe2\\x82"},
                              {"surrogate \xed\xa0\x80", "surrogate \xed\xa0\\x80"},
                              {"overlong \xc1\x9b", "overlong \xc1\\x9b"},
                          });
}

// The characters that make a terminal show the text around them in another order, or that show as
// nothing, come out as \xNN too, so that a traced "\u202egpj.exe" does not show as "exe.jpg";
// their neighbours in Unicode are text.
TEST(TraceViewer, EscapesTheControlsThatReorderText) {
  ExpectShown("bidi",
              {
                  {"rlo \xe2\x80\xae"
                   "gpj.exe",
                   R"(rlo \xe2\x80\xaegpj.exe)"},
                  {"lre \xe2\x80\xaa rle \xe2\x80\xab pdf \xe2\x80\xac lro \xe2\x80\xad",
                   R"(lre \xe2\x80\xaa rle \xe2\x80\xab pdf \xe2\x80\xac lro \xe2\x80\xad)"},
                  {"lri \xe2\x81\xa6 rli \xe2\x81\xa7 fsi \xe2\x81\xa8 pdi \xe2\x81\xa9",
                   R"(lri \xe2\x81\xa6 rli \xe2\x81\xa7 fsi \xe2\x81\xa8 pdi \xe2\x81\xa9)"},
                  {"lrm \xe2\x80\x8e rlm \xe2\x80\x8f alm \xd8\x9c",
                   R"(lrm \xe2\x80\x8e rlm \xe2\x80\x8f alm \xd8\x9c)"},
                  {"zwsp \xe2\x80\x8b bom \xef\xbb\xbf", R"(zwsp \xe2\x80\x8b bom \xef\xbb\xbf)"},
                  {"\xe2\x80\xa9 \xe2\x80\xaf \xe2\x81\xa5 \xe2\x81\xaa",
                   "\xe2\x80\xa9 \xe2\x80\xaf \xe2\x81\xa5 \xe2\x81\xaa"},
                  {"zwj \xe2\x80\x8d arabic \xd8\xa8", "zwj \xe2\x80\x8d arabic \xd8\xa8"},
              });
}

// Runs kestravo-trace to its end with the queue name given; its status and standard error.
std::pair<int, std::string> RunViewerToEnd(const std::string& queueName) {
  const std::string errPath = "/tmp/kestravo-viewer-err-" + std::to_string(getpid());
  // A viewer that wrongly stays is ended after a while rather than holding the test up.
  const std::string command = "KESTRAVO_TRACE_QUEUE='" + queueName + "' timeout 10 '" +
                              ViewerPath() + "' </dev/null >/dev/null 2>'" + errPath + "'";
  const int status = std::system(command.c_str());
  std::string err;
  if (FILE* file = std::fopen(errPath.c_str(), "r")) {
    char buffer[512];
    const std::size_t size = std::fread(buffer, 1, sizeof buffer, file);
    err.assign(buffer, size);
    std::fclose(file);
  }
  std::remove(errPath.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

// A second viewer says that one is already reading and ends, leaving the first one's queue: the
// first viewer still gets every line.
TEST(TraceViewer, ASecondViewerLeavesTheFirstOneItsQueue) {
  const std::string name = UniqueQueueName("second");
  Viewer first(name);
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(first.WaitForQueue());
  const auto [status, err] = RunViewerToEnd(name);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "kestravo-trace: another kestravo-trace is already reading " + name + "\n");
  DebugTrace("still heard\n");
  ExpectLines(first.ReadLines(1), {"still heard"});
  EXPECT_EQ(first.Stop(SIGTERM), 0);
}

// A queue left behind that other users may read or write is not taken over.
TEST(TraceViewer, RefusesAQueueOpenToOtherUsers) {
  const std::string name = UniqueQueueName("exposed");
  MessageQueue exposed;
  ASSERT_TRUE(exposed.Create(name.c_str(), static_cast<long>(kTraceElementMax), 10));
  ASSERT_TRUE(kestravo::test::ChangeQueueMode(name, 0666));
  const auto [status, err] = RunViewerToEnd(name);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "kestravo-trace: cannot use the existing queue " + name +
                     ": other users may read or write it\n");
  MessageQueue::Unlink(name.c_str());
}

// Queue names are one namespace for the whole machine. A queue of that name that another user
// made first, or left behind when their viewer was killed, keeps nobody out: the viewer says so
// and reads the user's own queue beside it, where the programs' lines then go.
TEST(TraceViewer, ReadsTheUsersOwnQueueWhenAnotherUserHoldsTheName) {
  if (geteuid() != 0) GTEST_SKIP() << "making a queue of another user needs root";
  const std::string name = UniqueQueueName("taken");
  const std::string own = OwnTraceQueueName(name.c_str(), geteuid());
  const ChildResult made = RunAsUser(65534, [&]() -> std::string {
    MessageQueue queue;
    return queue.Create(name.c_str(), static_cast<long>(kTraceElementMax), 10)
               ? std::string()
               : std::string(std::strerror(queue.Error()));
  });
  ASSERT_TRUE(!made.skipped && made.failure.empty()) << made.failure << made.why;
  const std::string errPath = "/tmp/kestravo-viewer-err-" + std::to_string(getpid());
  {
    Viewer viewer(name, errPath);
    ASSERT_TRUE(viewer.Started());
    ASSERT_TRUE(viewer.WaitForQueue(own));
    DebugTrace("Opening %s\n", "/tmp/mine.b64");
    ExpectLines(viewer.ReadLines(1), {"Opening /tmp/mine.b64"});
    // The other user's queue got nothing; the viewer removes its own one as it ends.
    const mqd_t taken = mq_open(name.c_str(), O_RDONLY);
    ASSERT_NE(taken, static_cast<mqd_t>(-1));
    mq_attr attributes{};
    ASSERT_EQ(mq_getattr(taken, &attributes), 0);
    EXPECT_EQ(attributes.mq_curmsgs, 0);
    mq_close(taken);
    EXPECT_EQ(viewer.Stop(SIGTERM), 0);
    EXPECT_FALSE(MessageQueue::Unlink(own.c_str()));
  }
  std::string err;
  if (FILE* file = std::fopen(errPath.c_str(), "r")) {
    char buffer[512];
    err.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
    std::fclose(file);
  }
  std::remove(errPath.c_str());
  EXPECT_EQ(err, "kestravo-trace: " + name + " belongs to another user: reading " + own +
                     " instead\nkestravo-trace: reading " + own + " (Ctrl-C ends)\n");
}

} // namespace
