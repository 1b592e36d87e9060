// The walk along an output's path, one part at a time, and the rules for the symbolic links and
// existing files met on the way: which a user may follow or write over and which another user may
// have planted. Everything goes through the system call seam. Opens no file to write.
#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace kestravo::walk {

// The links followed from an output path before giving up with ELOOP, as the system does.
inline constexpr int kMostLinks = 40;

// Splits a path into the directory that holds its last part ("." when it has none) and that last
// part; false when the last part names no file ("dir/", ".", "..").
bool SplitDirectoryAndName(std::string_view path, std::string& directory, std::string& name);

// Whether the system would let this user follow a link owned by linkOwner in the directory: in a
// sticky directory that everyone may write, another user may have planted the link, so only the
// user's own links and those of the directory's owner are followed there. The system applies the
// same rule only when it is configured to; this holds either way.
bool MayFollowLink(int directoryFd, uid_t linkOwner);

// Whether the system would let this user write over an existing file or FIFO owned by owner in
// the directory: in a sticky directory that others may write, another user may have planted it to
// receive what is written, so only the user's own files and those of the directory's owner are
// written there. As with links, this holds whether or not the system is configured to apply it.
bool MayWriteExisting(int directoryFd, const struct stat& file);

// Whether the directory is in /proc, whose links lead to open files, not to names.
bool OnProcFileSystem(int directoryFd);

// Opens the directory that path names, from the directory from (or "/" for an absolute path), one
// part at a time, so that every symbolic link on the way is seen and followed only where
// MayFollowLink allows: the system would follow any of them. A link's target goes on from the
// directory that holds the link, or from "/", and ".." goes up from wherever the walk stands, as
// the system does it. Adds the links followed to links. The result is open for reading and
// writing the directory's entries; -1 with errno when the directory cannot be reached.
int OpenDirectory(int from, std::string_view path, int& links);

// Follows name in the directory while it is a symbolic link, as a shell's redirection would,
// where MayFollowLink allows, moving directoryFd (which it owns) and name to the link's target;
// that target need not exist yet. False with errno when the links cannot be followed. The links of
// /proc are left alone: they lead to open files, not to names.
bool FollowNameLinks(int& directoryFd, std::string& name, int& links);

} // namespace kestravo::walk
