// What the job tests share: files in a temporary directory, an output FIFO that holds a job
// at its start until the test lets it go, and trace lines gathered while the event loop turns.
#pragma once

#include "support/random_bytes.h"
#include "support/trace_reader.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kestravo::test {

class JobFiles {
public:
  std::string Path(std::string_view name) const {
    return Dir.filePath(QString::fromUtf8(name.data(), qsizetype(name.size()))).toStdString();
  }

  std::string Write(std::string_view name, std::string_view data) const {
    std::string path = Path(name);
    std::ofstream(path, std::ios::binary).write(data.data(), std::streamsize(data.size()));
    return path;
  }

private:
  QTemporaryDir Dir;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A FIFO as a job's output. The worker's open waits for a reader, so the job runs, its flag
// unset, until Release starts one; the reader keeps everything the job writes.
class HeldOutput {
public:
  explicit HeldOutput(std::string path) : FifoPath(std::move(path)) {
    if (mkfifo(FifoPath.c_str(), 0600) != 0) Error = errno;
  }
  ~HeldOutput() {
    Release();
    if (Reader.joinable()) Reader.join();
  }
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;

  const std::string& Path() const { return FifoPath; }
  int MakeError() const { return Error; }

  void Release() {
    if (Released) return;
    Released = true;
    Reader = std::thread([this] {
      const int fd = open(FifoPath.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return;
      char buffer[65536];
      for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count > 0) {
          Data.append(buffer, std::size_t(count));
        } else if (count == 0 || errno != EINTR) {
          break;
        }
      }
      close(fd);
    });
  }

  // Everything the job wrote; waits for the job to close its output.
  const std::string& Received() {
    Release();
    if (Reader.joinable()) Reader.join();
    return Data;
  }

private:
  std::string FifoPath;
  int Error = 0;
  bool Released = false;
  std::thread Reader;
  std::string Data;
};

// The trace lines of one test. The system queue holds only a few lines, so a test gathers
// while jobs run: in the predicate of QTest::qWaitFor, which also turns the event loop.
class TraceLog {
public:
  bool IsOpen() const { return Reader.IsOpen(); }

  void Gather() {
    for (TraceReader::Line& line : Reader.Drain())
      Lines.push_back(std::move(line.Text));
  }

  // Waits, without turning the event loop, for a line that begins with `prefix`.
  bool WaitFor(std::string_view prefix) {
    while (Find(prefix) < 0) {
      std::optional<TraceReader::Line> line = Reader.Next();
      if (!line) return false;
      Lines.push_back(std::move(line->Text));
    }
    return true;
  }

  // Where the first line that begins with `prefix` stands; -1 when there is none.
  int Find(std::string_view prefix) const {
    auto found = std::find_if(Lines.begin(), Lines.end(), [prefix](const std::string& line) {
      return std::string_view(line).substr(0, prefix.size()) == prefix;
    });
    return found == Lines.end() ? -1 : int(found - Lines.begin());
  }

  int Count(std::string_view prefix) const {
    return int(std::count_if(Lines.begin(), Lines.end(), [prefix](const std::string& line) {
      return std::string_view(line).substr(0, prefix.size()) == prefix;
    }));
  }

  std::vector<std::string> Lines;

private:
  TraceReader Reader;
};

} // namespace kestravo::test
