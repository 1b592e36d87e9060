#include "platform/posix/message_queue.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mqueue.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <utility>

// On Linux a queue descriptor is a file descriptor, which lets fstat and ppoll work on it.
static_assert(std::is_same_v<mqd_t, int>);

namespace {

// The per-user limit of waiting messages that an unprivileged process may ask for.
long SystemMessageLimit() {
  long limit = 10; // the kernel's default
  if (FILE* file = std::fopen("/proc/sys/fs/mqueue/msg_max", "re")) {
    long value = 0;
    if (std::fscanf(file, "%ld", &value) == 1 && value > 0) limit = value;
    std::fclose(file);
  }
  return limit;
}

// The member pointer picks which field to return. The system is asked on each call, so a count of
// waiting messages may be out of date as soon as it is returned. A failure gives -1 and leaves
// LastError alone.
long Attribute(int descriptor, long mq_attr::*field) {
  mq_attr attributes{};
  if (descriptor < 0 || mq_getattr(descriptor, &attributes) != 0) return -1;
  return attributes.*field;
}

// The monotonic clock keeps the wait unaffected by changes to the wall clock. Nanoseconds past a
// full second carry over: at 10 s and 700000000 ns, 1500 ms gives 1200000000 ns, so the deadline
// is 12 s and 200000000 ns.
timespec Deadline(int milliseconds) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long nanoseconds = now.tv_nsec + static_cast<long long>(milliseconds % 1000) * 1000000;
  return {static_cast<time_t>(now.tv_sec + milliseconds / 1000 + nanoseconds / 1000000000),
          static_cast<long>(nanoseconds % 1000000000)};
}

// The time from now until deadline; false once it has passed.
bool TimeLeft(const timespec& deadline, timespec& left) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The nanosecond difference may be negative, so both parts are joined into one signed count
  // before splitting: from 11.9 s to 12.2 s is 1000000000 - 700000000 = 300000000 ns.
  long long nanoseconds = (static_cast<long long>(deadline.tv_sec) - now.tv_sec) * 1000000000LL +
                          (deadline.tv_nsec - now.tv_nsec);
  if (nanoseconds <= 0) return false;
  left = {static_cast<time_t>(nanoseconds / 1000000000),
          static_cast<long>(nanoseconds % 1000000000)};
  return true;
}

} // namespace

MessageQueue::MessageQueue(MessageQueue&& other) noexcept
    : Descriptor(std::exchange(other.Descriptor, -1)), LastError(other.LastError) {}

MessageQueue& MessageQueue::operator=(MessageQueue&& other) noexcept {
  // Without this check a self-move would close the very descriptor it is meant to keep.
  if (this != &other) {
    Close();
    Descriptor = std::exchange(other.Descriptor, -1);
    LastError = other.LastError;
  }
  return *this;
}

MessageQueue::~MessageQueue() {
  Close();
}

void MessageQueue::Close() {
  if (Descriptor >= 0) {
    // A close interrupted by a signal has released the descriptor all the same on Linux, so it is
    // not retried: a retry could close a descriptor that another thread has just been given.
    mq_close(Descriptor);
    Descriptor = -1;
  }
}

MessageQueue::OpenResult MessageQueue::OpenOwned(const char* name, int flags) {
  Close();
  int descriptor;
  do {
    descriptor = mq_open(name, flags | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    LastError = errno;
    return LastError == ENOENT ? OpenResult::NoQueue : OpenResult::Failed;
  }
  struct stat status {};
  // Owner and mode are read from the open descriptor, not the name, so they belong to the queue
  // that will be used even if the name is reused meanwhile.
  if (fstat(descriptor, &status) != 0) {
    // Saved before mq_close, which may change errno.
    LastError = errno;
    mq_close(descriptor);
    return OpenResult::Failed;
  }
  if (status.st_uid != geteuid()) {
    LastError = EPERM;
    mq_close(descriptor);
    return OpenResult::NotOurs;
  }
  // Any single group or other bit is enough to refuse: 0600 passes, 0620 leaves 020 and does not.
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    LastError = EPERM;
    mq_close(descriptor);
    return OpenResult::Exposed;
  }
  Descriptor = descriptor;
  return OpenResult::Opened;
}

MessageQueue::OpenResult MessageQueue::OpenForSending(const char* name) {
  return OpenOwned(name, O_WRONLY | O_NONBLOCK);
}

MessageQueue::OpenResult MessageQueue::OpenForReading(const char* name) {
  return OpenOwned(name, O_RDONLY | O_NONBLOCK);
}

bool MessageQueue::Create(const char* name, long messageSize, long preferredCount) {
  Close();
  mq_attr attributes{};
  attributes.mq_msgsize = messageSize;
  attributes.mq_maxmsg = preferredCount;
  const int flags = O_RDONLY | O_NONBLOCK | O_CREAT | O_EXCL | O_CLOEXEC;
  int descriptor;
  do {
    descriptor = mq_open(name, flags, 0600, &attributes);
  } while (descriptor < 0 && errno == EINTR);
  // The system limit is tried only when the preferred count exceeds it: with 64 preferred and a
  // limit of 10, the second attempt asks for 10.
  if (descriptor < 0 && errno == EINVAL && preferredCount > SystemMessageLimit()) {
    attributes.mq_maxmsg = SystemMessageLimit();
    do {
      descriptor = mq_open(name, flags, 0600, &attributes);
    } while (descriptor < 0 && errno == EINTR);
  }
  if (descriptor < 0) {
    LastError = errno;
    return false;
  }
  Descriptor = descriptor;
  return true;
}

bool MessageQueue::BecomeReader() {
  int result;
  do {
    // The lock belongs to this opening of the queue, so a second opening conflicts with it even
    // within the same process.
    result = flock(Descriptor, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    LastError = errno;
    return false;
  }
  return true;
}

bool MessageQueue::Send(const void* data, std::size_t size) {
  int result;
  do {
    result = mq_send(Descriptor, static_cast<const char*>(data), size, 0);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    LastError = errno;
    return false;
  }
  return true;
}

bool MessageQueue::TryReceive(void* buffer, std::size_t bufferSize, std::size_t& received) {
  ssize_t size;
  do {
    // The buffer must hold the queue's largest message even when the waiting one is short, or the
    // call fails with EMSGSIZE. An empty message is a success with size 0.
    size = mq_receive(Descriptor, static_cast<char*>(buffer), bufferSize, nullptr);
  } while (size < 0 && errno == EINTR);
  if (size < 0) {
    LastError = errno;
    return false;
  }
  received = static_cast<std::size_t>(size);
  return true;
}

MessageQueue::ReceiveResult MessageQueue::Receive(void* buffer, std::size_t bufferSize,
                                                  std::size_t& received, const sigset_t* waitMask,
                                                  int timeoutMilliseconds) {
  timespec deadline{};
  if (timeoutMilliseconds >= 0) deadline = Deadline(timeoutMilliseconds);
  for (;;) {
    // Reading comes before the clock is checked, so a timeout of 0 still takes a message that is
    // already waiting.
    if (TryReceive(buffer, bufferSize, received)) return ReceiveResult::Received;
    if (LastError != EAGAIN) return ReceiveResult::Failed;
    timespec left{};
    if (timeoutMilliseconds >= 0 && !TimeLeft(deadline, left)) return ReceiveResult::TimedOut;
    pollfd ready{Descriptor, POLLIN, 0};
    // A return without error proves nothing about a message: another reader may have taken it, or
    // time may have run out. The next pass decides, with the time left computed afresh from the
    // fixed deadline.
    if (ppoll(&ready, 1, timeoutMilliseconds >= 0 ? &left : nullptr, waitMask) < 0) {
      LastError = errno;
      // Unlike the other calls, this one is not repeated after a signal, so the caller gets to act
      // on it.
      return LastError == EINTR ? ReceiveResult::Interrupted : ReceiveResult::Failed;
    }
  }
}

long MessageQueue::MessageSize() const {
  return Attribute(Descriptor, &mq_attr::mq_msgsize);
}

bool MessageQueue::Unlink(const char* name) {
  // Processes that still have the queue open can go on using it; only the name goes at once. With
  // no object to hold it, the reason for a failure stays in errno.
  return mq_unlink(name) == 0;
}
