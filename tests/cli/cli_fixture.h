// kestravo-cli as a user runs it: a real process on real files, its exit status or the signal that
// ended it, what it wrote on its standard output and error, and a pseudo-terminal to run it on.
#pragma once

#include "support/random_bytes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace kestravo::test {

struct Outcome {
  int status = -1; // the exit status, or -1 when the program did not exit normally
  int signal = 0;  // the signal that ended it, 0 when it exited
  std::string out;
  std::string err;
};

inline std::string Cli() {
  const char* path = std::getenv("KESTRAVO_CLI");
  return path != nullptr ? path : "kestravo-cli";
}

// Moves fd onto target in a child about to exec.
inline void Redirect(int fd, int target) {
  if (fd != target) dup2(fd, target);
}

class CliTest : public testing::Test {
protected:
  // Starts argv (a program on the PATH or a path) with standard input from /dev/null and standard
  // output and error into the files "stdout" and "stderr" of the test's directory; then, in the
  // child, `prepare` may set other streams, a limit or the environment.
  pid_t Start(const std::vector<std::string>& argv, const std::function<void()>& prepare = {}) {
    std::vector<char*> args;
    for (const std::string& arg : argv)
      args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const std::string out = Dir.Path("stdout");
    const std::string err = Dir.Path("stderr");
    const pid_t child = fork();
    if (child == 0) {
      Redirect(open("/dev/null", O_RDONLY), 0);
      Redirect(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
      Redirect(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
      if (prepare) prepare();
      execvp(args[0], args.data());
      _exit(127);
    }
    EXPECT_GT(child, 0) << "cannot start " << argv[0];
    Running.push_back(child);
    return child;
  }

  // A program that a failed test left running is ended.
  void TearDown() override {
    for (const pid_t child : Running) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }

  Outcome Finish(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    std::erase(Running, child);
    Outcome outcome;
    if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    outcome.out = Exists(Dir.Path("stdout")) ? ReadFile(Dir.Path("stdout")) : "";
    outcome.err = Exists(Dir.Path("stderr")) ? ReadFile(Dir.Path("stderr")) : "";
    return outcome;
  }

  Outcome Run(const std::vector<std::string>& args, const std::function<void()>& prepare = {}) {
    std::vector<std::string> argv{Cli()};
    argv.insert(argv.end(), args.begin(), args.end());
    return Finish(Start(argv, prepare));
  }

  // Standard input from a file, in a `prepare` of Run.
  static std::function<void()> InputFrom(const std::string& path) {
    return [path] { Redirect(open(path.c_str(), O_RDONLY), 0); };
  }

  // A shell command line, with $CLI naming the program and $DIR the test's directory.
  Outcome Shell(const std::string& command, const std::function<void()>& prepare = {}) {
    setenv("CLI", Cli().c_str(), 1);
    setenv("DIR", Dir.Path("").c_str(), 1);
    return Finish(Start({"sh", "-c", command}, prepare));
  }

  std::string Write(const std::string& name, std::string_view data) {
    WriteFile(Dir.Path(name), data);
    return Dir.Path(name);
  }

  TempDir Dir;
  std::vector<pid_t> Running;
};

// A pseudo-terminal of a given width. A thread gathers all that the program shows on it.
class Terminal {
public:
  explicit Terminal(unsigned short columns) {
    Master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(Master, 0);
    grantpt(Master);
    unlockpt(Master);
    Slave = open(ptsname(Master), O_RDWR | O_NOCTTY);
    EXPECT_GE(Slave, 0);
    Resize(columns);
    Reader = std::thread([this] {
      char buffer[4096];
      // The reads end when every descriptor of the program's side is closed, or when the test
      // gives up on the program.
      while (!Stopping.load()) {
        pollfd ready{Master, POLLIN, 0};
        if (poll(&ready, 1, 50) <= 0) continue;
        const ssize_t size = read(Master, buffer, sizeof buffer);
        if (size < 0 && errno == EINTR) continue;
        if (size <= 0) break;
        std::lock_guard<std::mutex> lock(Lock);
        Text.append(buffer, static_cast<size_t>(size));
      }
    });
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  ~Terminal() {
    Stopping.store(true);
    CloseOurSide();
    if (Reader.joinable()) Reader.join();
    close(Master);
  }

  // The program's side, to give to the child; the test closes its own copy once the child runs.
  int Side() const { return Slave; }
  // The side of the user at the keyboard: what is written to it is typed.
  int Keyboard() const { return Master; }

  // No line discipline: the program's bytes arrive as they were written, "\n" not made "\r\n".
  void MakeRaw() {
    termios modes{};
    tcgetattr(Slave, &modes);
    cfmakeraw(&modes);
    tcsetattr(Slave, TCSANOW, &modes);
  }
  void CloseOurSide() {
    if (Slave >= 0) close(Slave);
    Slave = -1;
  }

  void Resize(unsigned short columns) {
    const winsize size{24, columns, 0, 0};
    ioctl(Master, TIOCSWINSZ, &size);
  }

  std::string Shown() {
    std::lock_guard<std::mutex> lock(Lock);
    return Text;
  }

  // Waits up to five seconds for `text` to show after what had shown at `from`.
  bool WaitFor(const std::string& text, size_t from = 0) {
    for (int tries = 0; tries < 500; ++tries) {
      const std::string shown = Shown();
      if (shown.size() > from && shown.find(text, from) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Everything shown, once the program's side has closed.
  std::string All() {
    CloseOurSide();
    if (Reader.joinable()) Reader.join();
    return Shown();
  }

private:
  int Master = -1;
  int Slave = -1;
  std::atomic<bool> Stopping{false};
  std::mutex Lock;
  std::string Text;
  std::thread Reader;
};

// The states of a progress line as they were drawn: the text between one carriage return and the
// next, without the erasing escape and the line end.
inline std::vector<std::string> Frames(const std::string& shown) {
  std::vector<std::string> frames;
  size_t at = 0;
  while ((at = shown.find('\r', at)) != std::string::npos) {
    size_t end = shown.find('\r', at + 1);
    std::string frame = shown.substr(at + 1, end == std::string::npos ? end : end - at - 1);
    for (const std::string junk : {"\033[K", "\n"})
      for (size_t cut; (cut = frame.find(junk)) != std::string::npos;)
        frame.erase(cut, junk.size());
    if (!frame.empty()) frames.push_back(frame);
    at = end;
  }
  return frames;
}

} // namespace kestravo::test
