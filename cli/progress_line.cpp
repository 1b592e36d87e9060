#include "cli/progress_line.h"

#include "cli/signals.h"
#include "platform/text/user_text.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include <csignal>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kRedrawPeriod = std::chrono::milliseconds(100);
// The rate is that of the last few seconds, so that it follows a pipe that slows down.
constexpr auto kRateWindow = std::chrono::seconds(3);
constexpr size_t kMinBar = 10;
constexpr size_t kMaxBar = 50;
constexpr char kErase[] = "\r\033[K";

// Shared with the signal handlers, so plain lock-free atomics. Only the drawing thread draws.
std::atomic<bool> gResized{false};
std::atomic<bool> gEnding{false};  // a signal ends the program: nothing more is drawn
std::atomic<bool> gDrawing{false}; // the drawing thread is writing a line
std::atomic<bool> gShown{false};   // an unfinished line is on the terminal

std::string Bytes(double count) {
  static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB"};
  char text[32];
  if (count < 1024) {
    std::snprintf(text, sizeof text, "%.0f B", count);
    return text;
  }
  size_t unit = 0;
  count /= 1024;
  // 1023.97 KiB would show as "1024.0 KiB".
  while (count >= 1023.95 && unit + 1 < std::size(kUnits)) {
    count /= 1024;
    ++unit;
  }
  std::snprintf(text, sizeof text, "%.1f %s", count, kUnits[unit]);
  return text;
}

// "0:07", "12:34", "1:02:03"; "--:--" when unknown or beyond 100 hours.
std::string Duration(double seconds) {
  if (!(seconds >= 0) || seconds >= 100 * 3600) return "--:--";
  const long whole = static_cast<long>(seconds + 0.5);
  char text[32];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

struct Snapshot {
  uint64_t done = 0;
  int64_t total = -1; // -1 when the input has no length
  double rate = -1;   // bytes a second, -1 while unknown
  double elapsed = 0;
  bool ended = false;
};

// The line for a terminal of `columns` columns, leaving the last one free so that the cursor never
// wraps: the bar goes first when there is no room, then the time, the rate, the total.
std::string Layout(const Snapshot& now, size_t columns) {
  const size_t room = columns > 1 ? columns - 1 : 0;
  const bool measured = now.total > 0;
  // The fields keep their widths as the numbers change, so that the bar does not jump.
  const std::string rate = Padded(now.rate >= 0 ? Bytes(now.rate) + "/s" : "--- B/s", 11);
  std::string time;
  if (now.ended) {
    time = kestravo::FillIn(kestravo::UserText("kestravo-cli", "in %1"), {Duration(now.elapsed)});
  } else if (!measured) {
    time = Duration(now.elapsed);
  } else {
    const double left = double(now.total) - double(std::min(now.done, uint64_t(now.total)));
    time = kestravo::FillIn(kestravo::UserText("kestravo-cli", "%1 left"),
                            {Padded(Duration(now.rate > 0 ? left / now.rate : -1), 5)});
  }
  time = Padded(time, 10);

  std::vector<std::string> variants;
  if (measured) {
    const int percent = static_cast<int>(
        std::min<uint64_t>(100, now.done * 100 / static_cast<uint64_t>(now.total)));
    char head[8];
    std::snprintf(head, sizeof head, "%3d%%", percent);
    const std::string total = Bytes(double(now.total));
    const std::string amount = Padded(Bytes(double(now.done)), total.size()) + " / " + total;
    const std::string tail = amount + "  " + rate + "  " + time;
    const std::string plain = std::string(head) + " " + tail;
    if (plain.size() + 3 + kMinBar <= room) {
      const size_t width = std::min(kMaxBar, room - plain.size() - 3);
      const size_t filled = static_cast<size_t>(percent) * width / 100;
      variants.push_back(std::string(head) + " [" + std::string(filled, '#') +
                         std::string(width - filled, ' ') + "] " + tail);
    }
    variants.push_back(plain);
    variants.push_back(std::string(head) + " " + amount + "  " + rate);
    variants.push_back(std::string(head) + " " + amount);
    variants.push_back(std::string(head) + " " + Bytes(double(now.done)));
    variants.push_back(head);
  } else {
    const std::string amount = Bytes(double(now.done));
    variants.push_back(amount + "  " + rate + "  " + time);
    variants.push_back(amount + "  " + rate);
    variants.push_back(amount);
  }
  for (const std::string& line : variants)
    if (line.size() <= room) return line;
  return variants.back().substr(0, room);
}

size_t TerminalColumns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

void WriteAll(const char* text, size_t size) {
  while (size > 0) {
    const ssize_t written = write(STDERR_FILENO, text, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    size -= static_cast<size_t>(written);
  }
}

// Writes text unless a signal is ending the program; `shown` tells whether an unfinished line is
// on the terminal afterwards, for the signal handler to erase.
void Show(const std::string& text, bool shown) {
  gDrawing.store(true);
  if (!gEnding.load()) {
    WriteAll(text.data(), text.size());
    gShown.store(shown);
  }
  gDrawing.store(false);
}

} // namespace

ProgressLine::ProgressLine(const TFile& input) : Input(input) {
  // The handler erases the line; SIGWINCH redraws it at the terminal's new width.
  PrepareForProgressLine();
  // The drawing thread never runs the handler that erases its line, so the handler, on another
  // thread, can wait for a line being written to be complete before it erases it.
  const sigset_t blocked = EndingSignals();
  sigset_t old;
  pthread_sigmask(SIG_BLOCK, &blocked, &old);
  Drawer = std::thread([this] { Run(); });
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

ProgressLine::~ProgressLine() {
  Finish(Outcome::Failed);
}

void ProgressLine::Finish(Outcome outcome) {
  {
    std::lock_guard<std::mutex> lock(Lock);
    if (!Finishing) Result = outcome;
    Finishing = true;
  }
  Wake.notify_all();
  if (Drawer.joinable()) Drawer.join();
}

void ProgressLine::Run() {
  const Clock::time_point start = Clock::now();
  std::deque<std::pair<Clock::time_point, uint64_t>> samples;
  size_t columns = TerminalColumns();
  std::unique_lock<std::mutex> lock(Lock);
  for (;;) {
    const bool last = Finishing;
    const Outcome outcome = Result;
    lock.unlock();

    if (last && outcome == Outcome::Failed) {
      Show(kErase, false);
      return;
    }
    if (gResized.exchange(false)) columns = TerminalColumns();
    const Clock::time_point now = Clock::now();
    Snapshot state;
    state.done = Input.Position();
    state.total = Input.Length();
    state.elapsed = std::chrono::duration<double>(now - start).count();
    state.ended = last;
    if (last) {
      // After a success the whole input has been converted, however its length has changed.
      if (state.total > 0) state.total = static_cast<int64_t>(state.done);
      if (state.elapsed > 0) state.rate = double(state.done) / state.elapsed;
    } else {
      samples.emplace_back(now, state.done);
      while (samples.size() > 1 && now - samples.front().first > kRateWindow)
        samples.pop_front();
      const double span = std::chrono::duration<double>(now - samples.front().first).count();
      if (span > 0.05) state.rate = double(state.done - samples.front().second) / span;
    }
    std::string text = "\r";
    text += Layout(state, columns);
    text += last ? "\033[K\n" : "\033[K";
    Show(text, !last);
    if (last) return;

    lock.lock();
    Wake.wait_for(lock, kRedrawPeriod, [this] { return Finishing; });
  }
}

void ProgressLine::NoteResize() noexcept {
  gResized.store(true);
}

void ProgressLine::EraseForExit() noexcept {
  gEnding.store(true);
  // A line being written is let finish, so the erasing comes after it; a terminal stopped with
  // Ctrl-S is not waited for long.
  for (int wait = 0; gDrawing.load() && wait < 200; ++wait) {
    const timespec millisecond{0, 1000000};
    nanosleep(&millisecond, nullptr);
  }
  if (gShown.load()) WriteAll(kErase, sizeof kErase - 1);
}
