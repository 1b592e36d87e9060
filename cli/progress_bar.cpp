/*
 * Redraws one terminal line from a second thread, which sleeps on a condition variable so that a
 * stop wakes it early. Finish joins that thread before it writes, so the two never draw at once.
 * The file is held by reference and must outlive the thread.
 */
#include "cli/progress_bar.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr int kBarWidth = 40;
constexpr auto kRedrawPeriod = std::chrono::milliseconds(100);

std::string Bytes(uint64_t count) {
  static constexpr const char* kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB"};
  double value = static_cast<double>(count);
  size_t unit = 0;
  // 1536 becomes 1.5 KiB; counts past the last unit stay in TiB.
  while (value >= 1024.0 && unit + 1 < std::size(kUnits)) {
    value /= 1024.0;
    ++unit;
  }
  char text[32];
  if (unit == 0)
    std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(count));
  else
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

} // namespace

// Drawer is declared last, so the mutex and flag exist before the thread uses them.
ProgressBar::ProgressBar(const B64File& file) : File(file), Drawer([this] { Run(); }) {}

ProgressBar::~ProgressBar() {
  Stop();
}

void ProgressBar::Run() {
  std::unique_lock<std::mutex> lock(Lock);
  while (!Stopping) {
    Draw();
    Wake.wait_for(lock, kRedrawPeriod, [this] { return Stopping; });
  }
}

void ProgressBar::Draw() const {
  const std::string consumed = Bytes(File.Position());
  if (File.Length() < 0) {
    std::fprintf(stderr, "\r%s\033[K", consumed.c_str());
  } else {
    // Beyond 100 the padding count would go negative and convert to a huge string length; 45
    // percent fills 18 of 40.
    const int percent = std::clamp(File.Percent(), 0, 100);
    const int filled = percent * kBarWidth / 100;
    const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, ' ');
    std::fprintf(stderr, "\r%3d%% [%s] %s\033[K", percent, bar.c_str(), consumed.c_str());
  }
  std::fflush(stderr);
}

void ProgressBar::Stop() {
  {
    std::lock_guard<std::mutex> lock(Lock);
    Stopping = true;
  }
  Wake.notify_all();
  // After Finish, the destructor's second call finds nothing to join.
  if (Drawer.joinable()) Drawer.join();
}

void ProgressBar::Finish(bool succeeded) {
  Stop();
  if (succeeded) {
    Draw();
    std::fputs("\n", stderr);
  } else {
    std::fputs("\r\033[K", stderr);
  }
  std::fflush(stderr);
}
