// One copy of a file to the clipboard, made off the window thread: its media type, when a data:
// URI is wanted, and its Base64 on one line, read within the clipboard's limit whatever size the
// file reports. Knows nothing of windows: the thread calls `finished` as its last act, and the
// result is taken on the window thread after that.
#pragma once

#include "shell/one_line_base64.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

class CopyJob {
public:
  enum class Form { Base64, DataUri };

  CopyJob(std::string path, Form form, std::uint64_t limit);
  // Stops the copy and waits for its thread, which ends at its next piece.
  ~CopyJob();
  CopyJob(const CopyJob&) = delete;
  CopyJob& operator=(const CopyJob&) = delete;

  void Start(std::function<void()> finished);
  // The copy ends at its next piece, as Stopped.
  void Stop() { StopAsked.store(true, std::memory_order_relaxed); }

  const std::string& Path() const { return FilePath; }
  Form Wanted() const { return WantedForm; }
  // The share of the file read so far, from the size it reported; 0 when it reported none.
  int Percent() const;

  // Once `finished` has been called.
  OneLine& Result() { return Made; }

private:
  void Run();

  const std::string FilePath;
  const Form WantedForm;
  const std::uint64_t Limit;
  std::uint64_t ReportedSize = 0;
  std::atomic<bool> StopAsked{false};
  std::atomic<std::uint64_t> BytesRead{0};
  std::function<void()> Finished;
  OneLine Made;
  std::thread Worker;
};
