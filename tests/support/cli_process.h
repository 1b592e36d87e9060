// Starts kestravo-cli (the one that KESTRAVO_CLI names, else the one on the PATH) in a child
// process, for tests that look at what the program itself does: its exit status, its messages,
// the files it leaves.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace kestravo::test {

inline std::string CliProgram() {
  const char* path = std::getenv("KESTRAVO_CLI");
  return path != nullptr ? path : "kestravo-cli";
}

// Starts kestravo-cli with args after prepare has run in the child, where it sets the standard
// streams, a limit or a signal's action. A child that cannot start the program ends with 127.
inline pid_t StartCli(std::vector<std::string> args, const std::function<void()>& prepare) {
  args.insert(args.begin(), CliProgram());
  std::vector<char*> pointers;
  for (std::string& arg : args)
    pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    prepare();
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  return child;
}

// Waits for the child; its raw wait status.
inline int WaitStatus(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

} // namespace kestravo::test
