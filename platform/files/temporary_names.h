// The registry of the hidden temporary files that output files have made and not yet put in place
// or taken back, and of the private files and folders that hold text for a job (pasted text),
// kept where a signal handler can read it: a fixed table of directory descriptors and names,
// filled before each file exists and emptied once it is gone or renamed.
#pragma once

#include <string>

// Notes a temporary name in the directory before the file is made. The slot that now holds it, or
// -1 when every slot is taken or the name is too long for one: that file is then not removed on a
// signal.
int RememberTemporaryName(int directoryFd, const std::string& name);

// The same for a folder, made empty and kept empty but for temporary names noted in it: it is
// removed after every file, so it is empty by then.
int RememberTemporaryFolder(int directoryFd, const std::string& name);

// Forgets the name in the slot (-1 is none) once the file is gone or has its final name. Keeps
// errno as it was.
void ForgetTemporaryName(int slot) noexcept;

// Removes every hidden temporary file that an output file has made and not yet put in place or
// taken back, and every noted folder after them, for a program that ends at once: from a signal
// handler (it only calls unlinkat on names prepared beforehand, which is safe there) or at an exit
// that does not wait for its jobs. An output file whose temporary is gone fails its Close. Files
// made without a name need nothing: they vanish with the process.
void RemoveTemporaryFiles() noexcept;
