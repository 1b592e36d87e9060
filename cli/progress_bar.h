// A progress bar for one conversion on standard error, which must be a terminal. A thread of its
// own redraws it a few times a second from the codec's Percent, or from the bytes consumed when the
// input has no length (a pipe), until Finish.
#pragma once

#include "codec/b64file.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class ProgressBar {
public:
  explicit ProgressBar(const B64File& file);
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  ~ProgressBar();

  // Stops the thread; leaves the full bar on its line after a success, clears it otherwise.
  void Finish(bool succeeded);

private:
  void Run();
  void Draw() const;
  void Stop();

  const B64File& File;
  std::mutex Lock;
  std::condition_variable Wake;
  bool Stopping = false;
  std::thread Drawer;
};
