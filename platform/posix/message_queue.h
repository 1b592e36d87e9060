// A POSIX message queue, opened by name: what the trace channel needs to send into a queue that
// a viewer created (never blocking, only into a queue of our own user), and what the viewer needs
// to create, read and remove one. Knows nothing of what the messages hold.
#pragma once

#include <csignal>
#include <cstddef>
#include <sys/types.h>

class MessageQueue {
public:
  enum class OpenResult {
    Opened,  // the queue is open for sending
    NoQueue, // no queue of that name exists
    NotOurs, // the queue belongs to another user and was closed again
    Exposed, // the queue is ours but other users may read or write it; it was closed again
    Failed,  // any other error; Error() tells which
  };

  enum class ReceiveResult {
    Received,    // one message was read
    Interrupted, // a signal arrived while waiting
    TimedOut,    // nothing arrived in the time given
    Failed,      // Error() tells why
  };

  MessageQueue() = default;
  MessageQueue(MessageQueue&& other) noexcept;
  MessageQueue& operator=(MessageQueue&& other) noexcept;
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;
  ~MessageQueue();

  // Opens an existing queue write-only and non-blocking. A queue whose owner is not the
  // effective user is refused, and so is one of ours that other users may read or write: another
  // user could read what we send, or put lines of their own among ours.
  OpenResult OpenForSending(const char* name);

  // Creates the queue, readable and writable by its owner only, holding messages of up to
  // messageSize bytes. As many as preferredCount messages may wait; where the system allows fewer
  // to an unprivileged user, its limit is taken. An existing queue is an error (EEXIST).
  bool Create(const char* name, long messageSize, long preferredCount);

  // Opens an existing queue of our own user, closed to other users, for reading (a viewer taking
  // over a queue that an earlier viewer left behind).
  OpenResult OpenForReading(const char* name);

  // Marks this process as the queue's one reader for as long as the queue stays open here. False
  // (with EWOULDBLOCK) when another process holds that mark: it is reading the queue now. The
  // mark goes when the reader closes the queue or ends, however it ends.
  bool BecomeReader();

  // Sends one message with priority 0. Never blocks: a full queue fails with EAGAIN, a message
  // larger than the queue's message size with EMSGSIZE.
  bool Send(const void* data, std::size_t size);

  // Waits until a message arrives or one of the signals that waitMask leaves unblocked is
  // delivered, with waitMask in force only while waiting (so a signal blocked otherwise cannot
  // slip in between a check and the wait). A negative timeout waits as long as it takes.
  // Stores the message's size in received; the buffer holds at least MessageSize() bytes.
  ReceiveResult Receive(void* buffer, std::size_t bufferSize, std::size_t& received,
                        const sigset_t* waitMask, int timeoutMilliseconds = -1);

  // Takes one waiting message without waiting; false with EAGAIN when the queue is empty.
  bool TryReceive(void* buffer, std::size_t bufferSize, std::size_t& received);

  long MessageSize() const; // the largest message the queue takes, -1 when not open

  bool IsOpen() const { return Descriptor >= 0; }
  int Error() const { return LastError; } // errno of the latest failed operation
  void Close();

  static bool Unlink(const char* name);

private:
  OpenResult OpenOwned(const char* name, int flags);

  int Descriptor = -1;
  int LastError = 0;
};
