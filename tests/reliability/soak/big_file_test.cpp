// A file of more than 5 GiB, far past every 32-bit limit, through kestravo-cli and back: the
// decoded bytes equal the original, the program's memory stays what it is for a small file, and
// the percentage that a monitor reads while B64File converts it only ever goes up, from 0 to 100.
// The file is sparse, with blocks of data at the places that matter (the start, across 2 GiB and
// 4 GiB, the end), so it takes little room; its Base64 text takes about 7 GiB, in /dev/shm when
// there is room there, else in the temporary directory.
#include "codec/b64file.h"
#include "support/cli_process.h"
#include "support/reference_codec.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace kestravo::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uint64_t kGiB = uint64_t{1} << 30;
constexpr uint64_t kSize = 5 * kGiB + 7; // not a whole number of groups or lines
constexpr size_t kBlock = 100000;
// Where the blocks of data lie; everything else is a hole, read as zeros.
constexpr uint64_t kDataAt[] = {0, (uint64_t{1} << 31) - kBlock / 2,
                                (uint64_t{1} << 32) - kBlock / 2, kSize - kBlock};

// The Base64 text of n bytes: 4 symbols a group, CR LF after every 76 and after the last line.
constexpr uint64_t EncodedSize(uint64_t n) {
  const uint64_t symbols = (n + 2) / 3 * 4;
  return symbols + (symbols + 75) / 76 * 2;
}

uint64_t FreeSpace(const std::string& directory) {
  struct statvfs info {};
  if (statvfs(directory.c_str(), &info) != 0) return 0;
  return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

// The memory the system could still give, from /proc/meminfo; files in /dev/shm take from it.
uint64_t AvailableMemory() {
  std::ifstream info("/proc/meminfo");
  std::string key;
  uint64_t kib = 0;
  std::string unit;
  while (info >> key >> kib >> unit)
    if (key == "MemAvailable:") return kib * 1024;
  return 0;
}

// A directory for the test's files, removed with them at the end.
class BigDir {
public:
  explicit BigDir(const std::string& base) {
    std::string pattern = base + "/kestravo-big-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) Root = pattern;
  }
  ~BigDir() {
    std::error_code ignored;
    if (!Root.empty()) fs::remove_all(Root, ignored);
  }
  bool Made() const { return !Root.empty(); }
  std::string Path(const std::string& name) const { return Root + "/" + name; }

private:
  std::string Root;
};

struct Child {
  int status = -1; // exit status, -1 when it did not exit normally
  long maxRssKiB = 0;
};

// Starts kestravo-cli with args; its standard output goes to outFd (or /dev/null when -1).
pid_t StartCli(const std::vector<std::string>& args, int outFd = -1) {
  return kestravo::test::StartCli(args, [outFd] {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(outFd >= 0 ? outFd : null, 1);
  });
}

Child Wait(pid_t child) {
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

std::string ReadAt(int fd, uint64_t offset, size_t size) {
  std::string bytes(size, '\0');
  size_t got = 0;
  while (got < size) {
    const ssize_t n = pread(fd, bytes.data() + got, size - got, static_cast<off_t>(offset + got));
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

// Watches Percent from its own thread while a conversion runs, as a job's monitor does.
class PercentWatch {
public:
  explicit PercentWatch(const B64File& file, const std::atomic<int32_t>& done)
      : Worker([this, &file, &done] {
          while (done.load(std::memory_order_acquire) == 0) {
            const int percent = file.Percent();
            if (Seen.empty() || Seen.back() != percent) Seen.push_back(percent);
            std::this_thread::sleep_for(1ms);
          }
        }) {}

  std::vector<int> Finish() {
    Worker.join();
    return Seen;
  }

private:
  std::vector<int> Seen;
  std::thread Worker;
};

void ExpectSteadyProgress(const std::vector<int>& seen) {
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "the percentage went back";
  EXPECT_GE(seen.front(), 0);
  EXPECT_LE(seen.back(), 100);
  EXPECT_GE(seen.size(), 10u) << "the percentage hardly moved";
}

TEST(BigFile, FiveGibibytesRoundTripWithFlatMemoryAndSteadyProgress) {
  const uint64_t textSize = EncodedSize(kSize);
  const uint64_t room = textSize + kGiB;
  std::string base;
  if (FreeSpace("/dev/shm") > room && AvailableMemory() > room + 4 * kGiB)
    base = "/dev/shm";
  else if (FreeSpace(fs::temp_directory_path().string()) > room)
    base = fs::temp_directory_path().string();
  else
    GTEST_SKIP() << "the Base64 text of the big file needs " << room / kGiB + 1
                 << " GiB free in /dev/shm or the temporary directory";
  BigDir dir(base);
  ASSERT_TRUE(dir.Made()) << "cannot make a directory in " << base;
  const std::string big = dir.Path("big");
  const std::string text = dir.Path("big.b64");
  const std::string small = dir.Path("small");

  // The sparse file, its blocks of data and a small file for the memory that a run needs anyway.
  const int fd = open(big.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kSize)), 0);
  std::mt19937 random(95);
  for (const uint64_t at : kDataAt) {
    std::string block(kBlock, '\0');
    for (char& byte : block)
      byte = static_cast<char>(random());
    ASSERT_EQ(pwrite(fd, block.data(), block.size(), static_cast<off_t>(at)),
              static_cast<ssize_t>(block.size()));
  }
  {
    std::ofstream out(small, std::ios::binary);
    out << ReadAt(fd, 0, 32 << 20);
  }
  // Both runs take the same path, whatever else the machine runs: the threads that encode into
  // the output's pages (large enough an input, in memory) hold windows of their own, so the small
  // run is large enough for them too, and their number is fixed.
  setenv("KESTRAVO_THREADS", "4", 1);
  const Child smallRun = Wait(StartCli({"encode", small, dir.Path("small.b64")}));
  ASSERT_EQ(smallRun.status, 0);

  SCOPED_TRACE("kestravo-cli encode");
  const Child encode = Wait(StartCli({"encode", big, text}));
  ASSERT_EQ(encode.status, 0);
  ASSERT_EQ(fs::file_size(text), textSize);
  EXPECT_LE(encode.maxRssKiB, smallRun.maxRssKiB + 8192) << "memory grows with the file";
  // The text of every block of data, from the start of its line on, is the reference's.
  const int textFd = open(text.c_str(), O_RDONLY);
  ASSERT_GE(textFd, 0);
  for (const uint64_t at : kDataAt) {
    const uint64_t lineStart = at / 57 * 57;
    const uint64_t end = std::min(kSize, at + kBlock);
    const std::string bytes = ReadAt(fd, lineStart, end - lineStart);
    const std::string expected = end == kSize
                                     ? ReferenceEncode(bytes)
                                     : ReferenceEncode(bytes.substr(0, bytes.size() / 57 * 57));
    EXPECT_EQ(ReadAt(textFd, lineStart / 57 * 78, expected.size()), expected) << "at " << at;
  }
  close(textFd);

  SCOPED_TRACE("kestravo-cli decode");
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  fcntl(pipeEnds[0], F_SETPIPE_SZ, 1 << 20);
  const pid_t decoder = StartCli({"decode", text, "-"}, pipeEnds[1]);
  close(pipeEnds[1]);
  std::vector<char> got(1 << 20);
  uint64_t compared = 0;
  uint64_t firstDifference = UINT64_MAX;
  for (;;) {
    const ssize_t n = read(pipeEnds[0], got.data(), got.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (firstDifference == UINT64_MAX) {
      const std::string original = ReadAt(fd, compared, static_cast<size_t>(n));
      if (original.size() != static_cast<size_t>(n) ||
          std::memcmp(original.data(), got.data(), original.size()) != 0) {
        size_t at = 0;
        while (at < original.size() && original[at] == got[at])
          ++at;
        firstDifference = compared + at;
      }
    }
    compared += static_cast<uint64_t>(n);
  }
  close(pipeEnds[0]);
  const Child decode = Wait(decoder);
  unsetenv("KESTRAVO_THREADS");
  EXPECT_EQ(decode.status, 0);
  EXPECT_EQ(compared, kSize);
  EXPECT_EQ(firstDifference, UINT64_MAX) << "the decoded bytes differ from the original";
  EXPECT_LE(decode.maxRssKiB, smallRun.maxRssKiB + 8192) << "memory grows with the file";

  SCOPED_TRACE("Percent while B64File encodes");
  {
    B64File file(big.c_str());
    ASSERT_EQ(file.InputSize(), kSize);
    PercentWatch watch(file, file.EncodeDone());
    EXPECT_EQ(file.Encode("/dev/null"), B64File::Outcome::Done);
    ExpectSteadyProgress(watch.Finish());
    EXPECT_EQ(file.Percent(), 100);
    EXPECT_EQ(file.Position(), kSize);
  }
  SCOPED_TRACE("Percent while B64File decodes");
  {
    B64File file(text.c_str());
    ASSERT_EQ(file.InputSize(), textSize);
    PercentWatch watch(file, file.DecodeDone());
    EXPECT_EQ(file.Decode("/dev/null"), B64File::Outcome::Done);
    ExpectSteadyProgress(watch.Finish());
    EXPECT_EQ(file.Percent(), 100);
    EXPECT_EQ(file.Position(), textSize);
  }
  close(fd);
}

} // namespace
} // namespace kestravo::test
