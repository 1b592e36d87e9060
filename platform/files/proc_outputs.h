// The outputs that are not a file to replace by its own name: a name in /proc (/dev/stdout and
// /dev/fd/N lead there) stands for a file that a process has open, which may be one of this
// process's own descriptors, a socket or a pipe. TOutputFile::Open asks here what such a name
// comes to and goes on with the ordinary case otherwise.
#pragma once

#include <string>
#include <sys/stat.h>

namespace kestravo::files {

// What an output name in /proc comes to.
struct ProcOutput {
  enum class Way {
    Ordinary, // an output as any other, under the name it has now
    Through,  // written through this process's own Descriptor, as "-" is
    Refused,  // refused with Error, an errno value or an Error() of TOutputFile
  };
  Way Taken = Way::Ordinary;
  int Descriptor = -1;
  int Error = 0;
};

// What the name in directoryFd (on /proc), a file that stat says is target, comes to, inputFd being
// the file that is converted. One of this process's own descriptors open for writing is written
// through, unless it appends to the input; a socket must be one; a pipe held only for reading is
// the way in and refused. Any other regular file (held only for reading, another process's, or
// the input) is replaced under the name it has: directoryFd, name and target move there, or it
// is refused (EBADF, or TOutputFile::kSameFileAsInput for the input) when it has none.
ProcOutput ProcOutputOf(int& directoryFd, std::string& name, struct stat& target, int inputFd);

// Whether the descriptor is open on that regular file.
bool SameFile(int fd, const struct stat& file);

} // namespace kestravo::files
