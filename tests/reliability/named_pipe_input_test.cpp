// A named pipe as input. Opening one for reading waits until a writer comes, perhaps never; the
// desktop program builds its codec object on the window thread, so the open must not wait. The
// conversion, on its own thread, still waits for the writer and takes everything it writes.
#include "codec/b64file.h"
#include "platform/posix/syscalls.h"
#include "support/conversion.h"
#include "support/reference_codec.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

namespace kestravo::test {
namespace {

using namespace std::chrono_literals;

TEST(NamedPipeInput, OpeningDoesNotWaitAndTheConversionTakesWhatTheWriterWrites) {
  TempDir dir;
  const std::string fifo = dir.Path("fifo");
  const std::string out = dir.Path("output");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  auto opening =
      std::async(std::launch::async, [&] { return std::make_unique<B64File>(fifo.c_str()); });
  if (opening.wait_for(5s) != std::future_status::ready) {
    // Let the waiting open go, so the test ends.
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    opening.wait();
    close(writer);
    FAIL() << "opening a named pipe without a writer waited for one";
  }
  std::unique_ptr<B64File> file = opening.get();
  ASSERT_TRUE(file->IsOpen());

  // The writer comes only after the conversion has begun to read.
  std::mt19937 random(94);
  const std::string bytes = RandomBytes(random, 300000);
  std::thread writer([&] {
    std::this_thread::sleep_for(200ms);
    const int fd = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(sys::WriteAll(fd, bytes.data(), bytes.size()), 0);
    close(fd);
  });
  EXPECT_EQ(file->Encode(out.c_str()), B64File::Outcome::Done);
  writer.join();
  EXPECT_TRUE(SameBytes(ReadFile(out), ReferenceEncode(bytes)));
}

} // namespace
} // namespace kestravo::test
