// Changes the world at a chosen moment of a conversion: right after its first read of the input
// has returned, when the job is well under way (for an input larger than one read) but far from
// done. Installed in the system call table, so it lasts as long as the test's FaultScope.
#pragma once

#include "platform/posix/syscalls.h"

#include <functional>
#include <utility>

namespace kestravo::test {

inline std::function<void()>& FirstReadAction() {
  static std::function<void()> action;
  return action;
}

inline ssize_t ReadThenAct(int fd, void* buffer, size_t count) {
  const ssize_t got = sys::SystemCalls().read(fd, buffer, count);
  if (FirstReadAction()) {
    auto action = std::move(FirstReadAction());
    FirstReadAction() = nullptr;
    action();
  }
  return got;
}

// Runs action once, after the next read through the table.
inline void AfterFirstRead(std::function<void()> action) {
  FirstReadAction() = std::move(action);
  sys::Table().read = ReadThenAct;
}

} // namespace kestravo::test
