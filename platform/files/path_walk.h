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

// Whether a user other than this one and root could have changed what the directory holds: a
// group or others may write it (a sticky bit does not help: another user may still add a name),
// or another user owns it and it stands in a directory that is itself another's to change (a
// directory made first by someone else in /tmp). A directory is judged by where it stands, up to
// "/", whichever way the walk reached it. Another user's own home, in a directory only root may
// change, is not: what that user put there is theirs to have put.
bool OthersMayChange(int directoryFd);

// Whether this user follows a link owned by linkOwner in the directory: in a directory that
// another user could have changed, that user may have planted the link, so only the user's own
// links and root's are followed there. The system's own rule, when it is configured to apply one,
// covers only sticky directories that everyone may write; this holds either way.
bool MayFollowLink(int directoryFd, uid_t linkOwner);

// Whether this user writes over (or into) an existing file or FIFO in the directory: in a
// directory that another user could have changed, that user may have planted it to receive what
// is written, so only the user's own files and root's are written there.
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
