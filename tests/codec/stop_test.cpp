// Stopping a conversion from another thread: on an endless device, on a named pipe whose writer
// sends nothing or never comes, and before the conversion starts. A stopped conversion makes no
// output file, leaves an existing one as it was and leaves nothing else behind.
#include "codec/b64file.h"
#include "support/conversion.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace kestravo::test {
namespace {

constexpr char kOldContents[] = "the file that was there before";

class StopTest : public testing::TestWithParam<Way> {
protected:
  // Runs the conversion of `file` into the old output on a thread of its own, waits until
  // `running` says it has got going, then stops it.
  template <class Running> B64File::Outcome ConvertAndStop(B64File& file, Running running) {
    WriteFile(Out, kOldContents);
    B64File::Outcome result = B64File::Outcome::Done;
    std::thread worker([&] { result = file.Convert(GetParam(), Out.c_str()); });
    while (!running() && file.DoneFlag(GetParam()).load(std::memory_order_acquire) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    file.Stop();
    worker.join();
    return result;
  }

  void ExpectStoppedAndNothingChanged(const B64File& file, B64File::Outcome result) {
    EXPECT_EQ(result, B64File::Outcome::Stopped);
    EXPECT_EQ(file.Result(), B64File::Outcome::Stopped);
    EXPECT_EQ(file.DoneFlag(GetParam()).load(std::memory_order_acquire), 1);
    EXPECT_EQ(file.FailureText(), "");
    EXPECT_EQ(ReadFile(Out), kOldContents);
    EXPECT_EQ(Dir.Entries(), Expected);
  }

  TempDir Dir;
  const std::string Out = Dir.Path("output");
  std::set<std::string> Expected{"output"};
};

TEST_P(StopTest, EndsAConversionOfAnEndlessDevice) {
  B64File file("/dev/zero");
  ASSERT_TRUE(file.IsOpen());
  const B64File::Outcome result = ConvertAndStop(file, [&] { return file.Position() > 4 << 20; });
  ExpectStoppedAndNothingChanged(file, result);
}

// The writer keeps the pipe open and sends nothing: the reader waits, and still sees the stop.
TEST_P(StopTest, EndsAWaitForAPipeThatSendsNothing) {
  const std::string fifo = Dir.Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Expected.insert("fifo");
  B64File file(fifo.c_str());
  const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  // four whole lines of input for either direction
  const std::string some(4 * 57, 'Q');
  ASSERT_EQ(write(writer, some.data(), some.size()), static_cast<ssize_t>(some.size()));
  const B64File::Outcome result =
      ConvertAndStop(file, [&] { return file.Position() == some.size(); });
  close(writer);
  ExpectStoppedAndNothingChanged(file, result);
}

TEST_P(StopTest, EndsAWaitForAWriterThatNeverComes) {
  const std::string fifo = Dir.Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Expected.insert("fifo");
  B64File file(fifo.c_str());
  const B64File::Outcome result = ConvertAndStop(file, [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return true;
  });
  ExpectStoppedAndNothingChanged(file, result);
}

// A large file, read ahead of the conversion on a thread of its own: the stop ends the reading
// as well.
TEST_P(StopTest, EndsAConversionOfALargeFile) {
  const std::string input = Dir.Path("input");
  WriteFile(input, "");
  ASSERT_EQ(truncate(input.c_str(), off_t{1} << 30), 0); // sparse: zero bytes that cost nothing
  Expected.insert("input");
  B64File file(input.c_str());
  const B64File::Outcome result = ConvertAndStop(file, [&] { return file.Position() > 4 << 20; });
  ExpectStoppedAndNothingChanged(file, result);
}

TEST_P(StopTest, BeforeTheStartMakesNoOutput) {
  WriteFile(Dir.Path("input"), "QUJD\r\n");
  Expected.insert("input");
  B64File file(Dir.Path("input").c_str());
  WriteFile(Out, kOldContents);
  file.Stop();
  ExpectStoppedAndNothingChanged(file, file.Convert(GetParam(), Out.c_str()));
}

// A new name is not made at all.
TEST_P(StopTest, LeavesNoNewFile) {
  B64File file("/dev/zero");
  std::thread worker([&] { file.Convert(GetParam(), Dir.Path("new").c_str()); });
  while (file.Position() == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  file.Stop();
  worker.join();
  EXPECT_EQ(file.Result(), B64File::Outcome::Stopped);
  EXPECT_TRUE(Dir.Entries().empty());
}

INSTANTIATE_TEST_SUITE_P(BothWays, StopTest, testing::Values(Way::Encode, Way::Decode),
                         [](const auto& info) { return std::string(WayName(info.param)); });

} // namespace
} // namespace kestravo::test
