// Runs a piece of a test in a child process, for what a test cannot do to its own process: drop
// root to see what an ordinary user sees, set a resource limit, or mount a small or read-only file
// system in a mount namespace of its own. The child tells what went wrong as text; an empty text
// means every check in it held.
#pragma once

#include <gtest/gtest.h>

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace kestravo::test {

// What a child's run gave: its failure text, or that the system would not let it run.
struct ChildResult {
  bool skipped = false;
  std::string failure; // empty when every check held
  std::string why;     // why it was skipped
};

// Runs body in a child process and collects the text it returns. The child leaves with _exit so
// nothing of the test process is torn down twice.
inline ChildResult RunInChild(const std::function<std::string()>& body) {
  int channel[2];
  if (pipe(channel) != 0) return {false, std::string("pipe: ") + std::strerror(errno), {}};
  const pid_t child = fork();
  if (child < 0) return {false, std::string("fork: ") + std::strerror(errno), {}};
  if (child == 0) {
    close(channel[0]);
    const std::string text = body();
    size_t sent = 0;
    while (sent < text.size()) {
      const ssize_t n = write(channel[1], text.data() + sent, text.size() - sent);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(channel[1]);
  std::string text;
  char buffer[512];
  for (;;) {
    const ssize_t n = read(channel[0], buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(channel[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {false, "the child ended with status " + std::to_string(status) + ": " + text, {}};
  constexpr std::string_view kSkip = "skip: ";
  if (text.starts_with(kSkip)) return {true, {}, text.substr(kSkip.size())};
  return {false, text, {}};
}

// A body's way of saying that the system did not allow what the check needs.
inline std::string Skip(const std::string& why) {
  return "skip: " + why;
}

// Runs body as the unprivileged user nobody when the test runs as root, since root may write
// where no user may.
inline ChildResult RunAsOrdinaryUser(const std::function<std::string()>& body) {
  return RunInChild([&]() -> std::string {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
      return Skip(std::string("cannot become nobody: ") + std::strerror(errno));
    return body();
  });
}

// Runs body as the user with that id and a group of the same number, with no other groups, or as
// root for 0. The id need not be in the user database.
inline ChildResult RunAsUser(uid_t user, const std::function<std::string()>& body) {
  return RunInChild([&]() -> std::string {
    if (user != 0 && (setgroups(0, nullptr) != 0 || setresgid(user, user, user) != 0 ||
                      setresuid(user, user, user) != 0))
      return Skip(std::string("cannot drop to another user: ") + std::strerror(errno));
    return body();
  });
}

// Runs body with a fresh tmpfs of sizeKiB mounted on directory, seen by this child alone; with
// readOnly the file system is made read-only after prepare has put files in it.
enum class Mount { Writable, ReadOnly };
inline ChildResult RunOnOwnFileSystem(
    const std::string& directory, unsigned sizeKiB, Mount mode,
    const std::function<std::string()>& body, const std::function<void()>& prepare = [] {}) {
  return RunInChild([&]() -> std::string {
    if (unshare(CLONE_NEWNS) != 0)
      return Skip(std::string("no mount namespace: ") + std::strerror(errno));
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return Skip(std::string("cannot make the mounts private: ") + std::strerror(errno));
    const std::string options = "size=" + std::to_string(sizeKiB) + "k,mode=0777";
    if (mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) != 0)
      return Skip(std::string("cannot mount a tmpfs: ") + std::strerror(errno));
    prepare();
    if (mode == Mount::ReadOnly &&
        mount(nullptr, directory.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      return Skip(std::string("cannot make the tmpfs read-only: ") + std::strerror(errno));
    return body();
  });
}

// Asserts that a child's checks held, or skips the test with the child's reason.
#define KESTRAVO_EXPECT_CHILD(result)                                                              \
  do {                                                                                             \
    const ::kestravo::test::ChildResult childResult_ = (result);                                   \
    if (childResult_.skipped) GTEST_SKIP() << childResult_.why;                                    \
    EXPECT_EQ(childResult_.failure, "");                                                           \
  } while (0)

} // namespace kestravo::test
