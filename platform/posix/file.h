// The file stand-ins of the codec, over POSIX descriptors with 64-bit positions and lengths.
//
// TFile is an input file read from start to end. Its position is the count of bytes its reader
// has consumed, kept apart from the descriptor's offset so that a reader may read ahead in large
// blocks while another thread watches how far it has really got.
//
// TOutputFile is an output file that replaces its target only once it is complete: it writes a
// new file in the target's directory and puts it in place on Close, so a failed or interrupted
// conversion leaves no partial file and an existing file of that name as it was.
//
// Neither knows anything of Base64, threads or windows.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

class TFile {
public:
  // Whether Close (and the destructor) closes a descriptor the file was given.
  enum class Ownership { Owned, Borrowed };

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

  // Counts bytes as consumed by the reader.
  void Advance(uint64_t count) {
    ConsumedBytes.store(ConsumedBytes.load(std::memory_order_relaxed) + count,
                        std::memory_order_relaxed);
  }

  // The bytes consumed so far. Safe from any thread while another one reads.
  uint64_t Position() const { return ConsumedBytes.load(std::memory_order_relaxed); }

  // The length of the file in bytes, asked of the system on every call, counted from where reading
  // started; -1 when not open or when the file has no length (a pipe, a terminal). Safe from any
  // thread while another one reads.
  int64_t Length() const;

  // 1 when a descriptor was open and is now closed (or given back), 0 when none was open or the
  // close failed.
  int Close();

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

// Removes every hidden temporary file that an output file has made and not yet put in place or
// taken back, for a program that ends at once: from a signal handler (it only calls unlinkat on
// names prepared beforehand, which is safe there) or at an exit that does not wait for its jobs.
// An output file whose temporary is gone fails its Close. Files made without a name need nothing:
// they vanish with the process.
void RemoveTemporaryFiles() noexcept;

class TOutputFile {
public:
  TOutputFile() = default;
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  // Abandons a file that was not closed: nothing is put in place.
  ~TOutputFile();

  // The Error() of an output that is the input file itself under a name in /proc (/dev/stdin)
  // when that file has no name of its own left to replace it by. It is no errno value.
  static constexpr int kSameFileAsInput = 0x10000;

  // Starts a new file that Close will put in place of path. A replaced file keeps its owner, group
  // and permission bits; a new one gets 0666 less the umask. Fails (with Error()) when the
  // directory does not exist or cannot take a new file, or when path names a directory or a file
  // we may not write. A path that names a device, a pipe or a socket is written straight through
  // instead: putting a new file in place of /dev/null would destroy it. A path that is a symbolic
  // link stands for the file the link points to: that file is replaced and the link kept, unless
  // another user may have planted the link (EACCES); the same holds for every link on the way to
  // the file's directory. inputFd, when not -1, is the file being converted: a name in /proc that
  // leads to that same file stands for the file's own name, which is replaced as any other, since
  // writing straight into it would destroy the input.
  bool Open(const char* path, int inputFd = -1);

  // Writes straight through to a descriptor that is already open, such as standard output. Close
  // leaves it open.
  void Attach(int fd);

  // Whether Close puts a new file in place (false when writing straight through to a descriptor,
  // a device or a pipe).
  bool IsReplacing() const { return Replacing; }

  bool IsOpen() const { return Descriptor >= 0; }

  // Writes all count bytes; false (with Error()) when a write failed.
  bool Write(const void* buffer, size_t count);

  // Finishes the file: flushes it to the disk, puts it in place of the target, and flushes the
  // directory. 1 when all of that succeeded; 0 when nothing was open or a step failed, and then
  // nothing has been put in place.
  int Close();

  // Closes without putting anything in place. 1 when a file was open and is now closed.
  int Abandon();

  int Error() const { return LastError; }

private:
  bool FollowLinks(int& links);
  bool WriteThrough(int flags);
  bool FindInputsName(int inputFd, struct stat& target);
  bool KeepOwner();
  bool OpenTemporary();
  bool CreateNamedTemporary();
  bool LinkTemporary();
  int Fail();
  bool Refuse();
  void Release();
  void ForgetTemporary();

  int Descriptor = -1;
  int DirectoryFd = -1;
  bool Replacing = false; // false when writing straight through to a descriptor
  bool OwnsDescriptor = false;
  bool Unnamed = false; // an O_TMPFILE file, not yet linked into the directory
  bool KeepMode = false;
  unsigned TargetMode = 0;
  uid_t TargetOwner = 0;
  gid_t TargetGroup = 0;
  std::string TargetName;    // the last part of the path, inside DirectoryFd
  std::string TemporaryName; // the file's name in the directory while it has one
  int TemporarySlot = -1;    // where RemoveTemporaryFiles finds that name, -1 when it does not
  int LastError = 0;
};
