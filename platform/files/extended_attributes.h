// What a replaced file holds beside its bytes, owner and permission bits, carried over to the file
// that replaces it: its POSIX access control list and its user and security extended attributes,
// as an editor that saves safely keeps them. Other name spaces (trusted, system) stay behind.
#pragma once

// Whether a security.capability attribute goes with the file: only when its owner stays, as
// set-user-ID bits do, since it lends rights to whoever runs the file.
enum class Capabilities { Keep, Drop };

// Gives the file open as to the access control list and the extended attributes of the file open
// as from (an O_PATH descriptor will do): that very file, whatever its name leads to meanwhile.
// False with errno when one cannot be read or the new file's file system refuses one; a file
// system that keeps none has none to carry.
bool CarryAttributes(int from, int to, Capabilities capabilities);
