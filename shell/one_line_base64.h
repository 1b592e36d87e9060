// A file's Base64 as one line, with no line end, as JSON, HTML, CSS and shells want it, after a
// prefix such as a data: URI's header: the codec's own encoding, held in memory, for a file
// small enough to go on the clipboard. Knows nothing of windows.
#pragma once

#include <cstdint>
#include <string>

// The text of the file at `path`: `prefix`, then its Base64 on one line. Only the bytes the file
// holds as it is opened are read. False, with what to tell the user in `failure` (such as
// "Cannot open /home/a/x: Permission denied"), when the file cannot be opened or read, or holds
// more than `limit` bytes.
bool OneLineBase64(const std::string& path, const std::string& prefix, std::uint64_t limit,
                   std::string& text, std::string& failure);
