// The input file of the codec, over a POSIX descriptor with 64-bit positions and lengths: read
// from start to end. Its position is the count of bytes its reader has consumed, kept apart from
// the descriptor's offset so that a reader may read ahead in large blocks while another thread
// watches how far it has really got. Knows nothing of Base64, threads or windows.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

class TFile {
public:
  // Whether Close (and the destructor) closes a descriptor the file was given.
  enum class Ownership { Owned, Borrowed };

  // The error of a read that found the end of the file before the length it was read up to:
  // the file became shorter while parts of it were read. It is no errno value.
  static constexpr int kCutShort = 0x10002;

  TFile() = default;
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;
  ~TFile();

  // Opens an existing file for reading; never creates one. On failure the file stays not open and
  // Error() tells why. Opening a named pipe does not wait for its writer: the first read does.
  bool Open(const char* path);

  // Reads from a descriptor that is already open, such as standard input, from its current offset.
  void Attach(int fd, Ownership ownership);

  bool IsOpen() const { return Descriptor >= 0; }
  int Handle() const { return Descriptor; }

  // Reads the next bytes of the file, up to count, in one system call: the count delivered, 0 at
  // the end of the file, -1 on error. Reading does not move Position; Advance does.
  int64_t Read(void* buffer, size_t count);

  // Reads count bytes from `offset` on, counted from where reading started, without moving the
  // descriptor's offset, so that several threads may read parts of a file at once: the count
  // delivered, fewer only at the end of the file; -1 on error, with its errno in `error`.
  int64_t ReadAt(void* buffer, size_t count, uint64_t offset, int& error) const;

  // Moves the descriptor's offset to `offset`, counted from where reading started, so that Read
  // goes on there, and counts every byte before it as consumed. False (with Error()) when it
  // cannot be moved.
  bool SeekTo(uint64_t offset);

  // Counts bytes as consumed by the reader; several threads that read parts of the file may count
  // what each consumed.
  void Advance(uint64_t count) { ConsumedBytes.fetch_add(count, std::memory_order_relaxed); }

  // The bytes consumed so far. Safe from any thread while another one reads.
  uint64_t Position() const { return ConsumedBytes.load(std::memory_order_relaxed); }

  // The length of the file in bytes, asked of the system on every call, counted from where reading
  // started; -1 when not open or when the file has no length (a pipe, a terminal). Safe from any
  // thread while another one reads.
  int64_t Length() const;

  enum class CloseResult {
    Closed,  // a descriptor was open and is now closed, or given back
    NotOpen, // there was nothing to close
    Failed,  // the system's close failed: Error() says why
  };
  CloseResult Close();

  // The errno of the latest failed operation, 0 when none failed.
  int Error() const { return LastError; }

private:
  int Descriptor = -1;
  Ownership Owner = Ownership::Owned;
  int64_t StartOffset = 0;
  bool AwaitWriter = false; // a named pipe whose writer may not have come yet
  int LastError = 0;
  std::atomic<uint64_t> ConsumedBytes{0};
};

// What ReadFileStart found at a path.
enum class FileStartResult {
  Read,       // a regular file: its first bytes are in Bytes
  Directory,  // nothing was opened
  NotRegular, // a pipe, a device or a socket: nothing was read, since its bytes are a reader's
  Failed,     // the path could not be looked at, opened or read: Error says why
};

struct FileStart {
  FileStartResult Result = FileStartResult::Failed;
  std::string Bytes;  // up to the count asked for
  bool Whole = false; // the file ended within Bytes
  int Error = 0;      // the errno when Failed
};

// The first bytes of a regular file, up to most, for telling what the file holds before a
// conversion reads it. The path is looked at before it is opened: opening a named pipe for
// reading, even for a moment, would let a writer that waits for the job's reader write into
// nothing and go.
FileStart ReadFileStart(const std::string& path, size_t most);
