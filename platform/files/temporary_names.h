// The registry of the hidden temporary files that output files have made and not yet put in place
// or taken back, and of the private files and folders that hold text for a job (pasted text),
// kept where a signal handler can read it: a fixed table of directory descriptors and names,
// filled before each file exists and emptied once it is gone or renamed.
#pragma once

#include <csignal>
#include <string>

// How a program that removes its temporary files from signal handlers keeps them from being left
// behind at the least cost. `prepare` runs once, before the first file is made that keeps a
// temporary name while it is written (where the file system makes no unnamed files): the program
// installs its handlers then. `brief` are the signals held back on the thread that gives a
// finished unnamed file a temporary name and then its own, a few calls apart: such a signal then
// ends the program once the file is in place, and a run that makes only unnamed files needs no
// handlers at all. Set once, before any file is made.
void GuardTemporaryNames(void (*prepare)(), const sigset_t& brief);

// Runs the program's `prepare`, the first time only.
void PrepareForTemporaryNames();

// Holds the program's `brief` signals back on this thread while it lives.
class BriefTemporaryName {
public:
  explicit BriefTemporaryName(bool needed);
  BriefTemporaryName(const BriefTemporaryName&) = delete;
  BriefTemporaryName& operator=(const BriefTemporaryName&) = delete;
  ~BriefTemporaryName();

private:
  sigset_t Old;
  bool Blocked = false;
};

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
