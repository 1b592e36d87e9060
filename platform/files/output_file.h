// The output file of the codec, over a POSIX descriptor: it replaces its target only once it is
// complete. It writes a new file in the target's directory and puts it in place on Close, so a
// failed or interrupted conversion leaves no partial file and an existing file of that name as it
// was. Knows nothing of Base64, threads or windows.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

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
  // The Error() of an output whose existing file was replaced by another file between the look
  // at it and its opening (another program writing the same name at the same time).
  static constexpr int kReplacedMeanwhile = 0x10001;

  // Starts a new file that Close will put in place of path. A replaced file keeps its owner, group,
  // permission bits, access control list and user and security attributes; a new one gets the
  // bits any file made with 0666 gets there. Until Close only the writer may open it. Fails (with
  // Error()) when the directory does not exist or cannot take a new file, or when path names a
  // directory or a file we may not write. A path that names a device, a pipe or a socket is written
  // straight through instead: putting a new file in place of /dev/null would destroy it. A path
  // that is a symbolic link stands for the file the link points to: that file is replaced and the
  // link kept, unless another user may have planted the link (EACCES); the same holds for every
  // link on the way to the file's directory. A name in /proc that leads to one of this process's
  // descriptors open for writing (/dev/stdout after ">" or ">>") writes through it; one that leads
  // to any other regular file (a descriptor open only for reading, another process's, or inputFd,
  // the file being converted) stands for that file's own name, which is replaced as any other,
  // since writing straight into it would change it before the conversion has succeeded. Without a
  // name left that is EBADF, or kSameFileAsInput for the input.
  //
  // Existing::Keep makes a new file only: Open fails with EEXIST when anything has the name
  // already (a link too, even one that leads nowhere), and Close puts the file there only while
  // the name is still free, so a file that came meanwhile is not replaced either.
  enum class Existing { Replace, Keep };
  bool Open(const char* path, int inputFd = -1, Existing existing = Existing::Replace);

  // Writes straight through to a descriptor that is already open, such as standard output. Close
  // leaves it open.
  void Attach(int fd);

  // Whether Close puts a new file in place (false when writing straight through to a descriptor,
  // a device or a pipe).
  bool IsReplacing() const { return Replacing; }

  bool IsOpen() const { return Descriptor >= 0; }

  // Writes all count bytes; false (with Error()) when a write failed. A file that Close will put
  // in place starts going to the disk every few MiB meanwhile, so that Close finds little left.
  bool Write(const void* buffer, size_t count);

  // Makes the new file that Close puts in place `size` bytes long at once, for writing it through
  // windows (Map) instead of Write. A disk that has not the room for it fails now (ENOSPC),
  // before anything is written, as does a size over the limit (EFBIG); a disk's blocks are
  // allocated here, so writing through a window never fails for want of room. False with
  // Error() as well for a file system that allocates no blocks ahead (EOPNOTSUPP) and for an
  // output written straight through; the file is then as it was. What Write wrote before stays.
  bool Reserve(uint64_t size);

  // Whether a new file is written into memory (tmpfs, ramfs), where writing its pages is all the
  // work, rather than onto a disk, which flushes them too.
  bool InMemory() const;

  // Ends the writing through windows of a reserved file: the file is cut to `size` bytes, and
  // Write goes on from there. False with Error() when that fails.
  bool EndWindowsAt(uint64_t size);

  // What a fault on the access to a window stands for: ENOSPC when the file system has no room
  // left (tmpfs, filled by others since Reserve), else EIO.
  int FaultError() const;

  // Bytes [offset, offset + size) of a reserved file, mapped for writing. The window gives them
  // back when it goes and starts their writeback, as Write does every few MiB. Several threads may
  // map windows of one file at once, each its own.
  class Window {
  public:
    Window() = default;
    Window(Window&& other) noexcept;
    Window& operator=(Window&& other) noexcept;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    // nullptr when the mapping failed (Error() tells why).
    uint8_t* Data() const { return First; }
    int Error() const { return Failure; }

  private:
    friend class TOutputFile;
    void Release();
    void* Mapped = nullptr; // the whole pages mapped
    size_t MappedSize = 0;
    uint8_t* First = nullptr; // the byte at the offset asked for
    int Fd = -1;
    uint64_t Offset = 0; // of the first byte mapped
    int Failure = 0;
  };
  Window Map(uint64_t offset, size_t size) const;

  // How much a new file takes between two starts of its writeback.
  static constexpr uint64_t kWritebackStep = uint64_t{4} << 20;

  enum class CloseResult {
    Closed,  // finished (put in place, when replacing), or for Abandon closed
    NotOpen, // there was nothing to close
    Failed,  // a step failed: Error() says why
    Stopped, // stop was set before the file was put in place, which was then dropped
  };

  // Finishes the file: flushes it to the disk, puts it in place of the target, and flushes the
  // directory. Unless it is Closed, nothing has been put in place, but for a directory that could
  // not be flushed after the rename (Failed). A stop, when given, is looked at once the file is on
  // the disk, the moment before it is put in place: flushing a large file may take long, and until
  // the rename the old file can still be kept.
  CloseResult Close(const std::atomic<bool>* stop = nullptr);

  // Closes without putting anything in place: Closed when a file was open and is now closed.
  CloseResult Abandon();

  int Error() const { return LastError; }

private:
  bool WriteThrough(int flags);
  bool KeepOwner();
  bool OpenTemporary();
  bool CreateNamedTemporary();
  bool LinkTemporary();
  CloseResult Fail();
  bool Refuse();
  void Release();
  void ForgetTemporary();

  int Descriptor = -1;
  int DirectoryFd = -1;
  int ReplacedFd = -1;    // the replaced file as it was looked at (O_PATH), while one is replaced
  bool Replacing = false; // false when writing straight through to a descriptor
  bool OwnsDescriptor = false;
  bool Unnamed = false;     // an O_TMPFILE file, not yet linked into the directory
  bool KeepMode = false;    // an existing file is replaced
  bool NewOnly = false;     // Existing::Keep: the name must be free
  bool OwnerKept = false;   // the replaced file's owner owns the new one
  bool ModeAtClose = false; // TargetMode is given at Close
  unsigned TargetMode = 0;
  uid_t TargetOwner = 0;
  gid_t TargetGroup = 0;
  std::string TargetName;    // the last part of the path, inside DirectoryFd
  std::string TemporaryName; // the file's name in the directory while it has one
  int TemporarySlot = -1;    // where RemoveTemporaryFiles finds that name, -1 when it does not
  int LastError = 0;
  uint64_t Written = 0;       // bytes written to the new file
  uint64_t WritebackFrom = 0; // where the writeback not yet started begins
};
