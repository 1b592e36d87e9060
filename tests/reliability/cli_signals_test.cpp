// kestravo-cli ended by a signal while it writes its output under a hidden name, on a file system
// without unnamed files: whatever the signal whose default action ends the program (one sent from
// outside, a limit reached, a crash), the hidden file goes and the program ends by that signal.
#include "support/cli_process.h"
#include "support/no_tmpfile_shim.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

namespace kestravo::test {
namespace {

int HiddenFiles(const TempDir& dir) {
  int count = 0;
  for (const std::string& name : dir.Entries())
    if (name.starts_with(".") && name.ends_with(".tmp")) ++count;
  return count;
}

// Starts an endless encode into dir/out, with the limits prepare sets, and waits until its hidden
// file has bytes.
pid_t StartEndlessEncode(const TempDir& dir, const std::function<void()>& prepare) {
  const pid_t child = StartCli({"encode", "/dev/zero", dir.Path("out")}, [&] {
    PreloadNoTmpfileShim();
    // The crash signals would leave a core file.
    const struct rlimit noCore { 0, 0 };
    setrlimit(RLIMIT_CORE, &noCore);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);
    prepare();
  });
  for (int wait = 0; wait < 200 && HiddenFiles(dir) == 0; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return child;
}

class CliSignalTest : public testing::TestWithParam<int> {};

TEST_P(CliSignalTest, RemovesTheHiddenFileAndEndsByTheSignal) {
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer runs a handler at a moment of its own choosing, and on a loaded machine it
  // once ended the program by SIGSEGV in the middle of the handler for SIGPIPE. What this checks
  // is the program's own, and the release and AddressSanitizer runs check it.
  GTEST_SKIP() << "ThreadSanitizer delivers the signals itself";
#endif
  const int signal = GetParam();
  TempDir dir;
  const pid_t child = StartEndlessEncode(dir, [] {});
  ASSERT_EQ(HiddenFiles(dir), 1) << "the program did not get under way";
  ASSERT_EQ(kill(child, signal), 0);
  const int status = WaitStatus(child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
  EXPECT_TRUE(dir.Entries().empty());
}

INSTANTIATE_TEST_SUITE_P(EverySignal, CliSignalTest,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1,
                                         SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,
                                         SIGSEGV, SIGBUS, SIGABRT, SIGTRAP, SIGRTMIN + 1),
                         [](const auto& info) {
                           return info.param == SIGRTMIN + 1
                                      ? std::string("RTMIN1")
                                      : std::string(sigabbrev_np(info.param));
                         });

} // namespace
} // namespace kestravo::test
