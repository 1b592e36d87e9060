// A file's Base64 as one line, with no line ends, as JSON, HTML, CSS and shells want it: the
// codec's own encoding of the file with its line ends taken out. For a file small enough to be
// held in memory whole, such as one put on the clipboard. Knows nothing of windows.
#pragma once

#include <cstdint>
#include <string>

// Appends the Base64 of the file at `path` to `text`. Only the bytes the file holds as it is
// opened are read, at most `limit`. False, with what to tell the user in `failure` (such as
// "Cannot open /home/a/x: Permission denied"), when the file cannot be opened or read, or
// holds more than `limit` bytes; `text` then is as it was.
bool AppendOneLineBase64(const std::string& path, std::uint64_t limit, std::string& text,
                         std::string& failure);
