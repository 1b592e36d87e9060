// kestravo-cli when the system refuses its output for real: a device that is always full, a file
// size limit, a file system that fills up. The program ends with status 1 and one line that names
// the file and the reason, and the old target stays as it was.
#include "reliability/child.h"
#include "support/cli_process.h"
#include "support/reference_codec.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>

namespace kestravo::test {
namespace {

namespace fs = std::filesystem;

constexpr char kOldContents[] = "the file that was there before";

struct CliRun {
  int status; // the exit status, or -1 when the program did not exit normally
  std::string err;
};

// Runs kestravo-cli with args, after `setup` has run in the child, with standard error in a file.
CliRun RunCli(
    const TempDir& dir, const std::vector<std::string>& args,
    const std::function<void()>& setup = [] {}) {
  const std::string errPath = dir.Path("stderr");
  const int status = WaitStatus(StartCli(args, [&] {
    setup();
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int null = open("/dev/null", O_RDWR);
    if (err < 0 || null < 0) _exit(126);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
  }));
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(errPath)};
}

class CliFaultTest : public testing::Test {
protected:
  void SetUp() override {
    std::mt19937 random(92);
    std::string bytes(400000, '\0');
    for (char& byte : bytes)
      byte = static_cast<char>(random());
    WriteFile(In, bytes);
  }

  TempDir Dir;
  const std::string In = Dir.Path("input");
};

TEST_F(CliFaultTest, DeviceThatIsAlwaysFull) {
  const CliRun run = RunCli(Dir, {"encode", In, "/dev/full"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kestravo-cli: cannot write /dev/full: No space left on device\n");
}

TEST_F(CliFaultTest, FileSizeLimit) {
  const std::string out = Dir.Path("output");
  WriteFile(out, kOldContents);
  const CliRun run = RunCli(Dir, {"encode", In, out}, [] {
    const rlimit limit{65536, 65536};
    setrlimit(RLIMIT_FSIZE, &limit);
    // Ignored, the signal stays ignored in the program, which then sees EFBIG.
    signal(SIGXFSZ, SIG_IGN);
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kestravo-cli: cannot write " + out + ": File too large\n");
  EXPECT_EQ(ReadFile(out), kOldContents);
  EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"input", "output", "stderr"}));
}

TEST_F(CliFaultTest, FileSystemThatFillsUp) {
  const std::string small = Dir.Path("small");
  fs::create_directory(small);
  const std::string out = small + "/output";
  const std::string in = In;
  KESTRAVO_EXPECT_CHILD(RunOnOwnFileSystem(
      small, 128, Mount::Writable,
      [&]() -> std::string {
        const CliRun run = RunCli(Dir, {"encode", in, out});
        if (run.status != 1) return "status " + std::to_string(run.status) + ": " + run.err;
        if (run.err != "kestravo-cli: cannot write " + out + ": No space left on device\n")
          return "message " + run.err;
        if (ReadFile(out) != kOldContents) return "the old file changed";
        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(small))
          left.insert(entry.path().filename().string());
        if (left != std::set<std::string>{"output"}) return "a new file was left";
        return {};
      },
      [&] { WriteFile(out, kOldContents); }));
}

} // namespace
} // namespace kestravo::test
