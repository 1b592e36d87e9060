// A file's Base64 as one line, with no line end, as JSON, HTML, CSS and shells want it, after a
// prefix such as a data: URI's header: the codec's own encoding, made in memory for the
// clipboard. At most the limit and one byte more of the file are read, whatever size it reports.
// Knows nothing of windows or threads: a copy job runs it on a thread of its own.
#pragma once

#include "platform/files/bounded_read.h"
#include "platform/widgets/clipboard.h"

#include <atomic>
#include <cstdint>
#include <string>

struct OneLine {
  BoundedResult Found = BoundedResult::Failed;
  TClipboardText Text; // the prefix and the Base64, when Whole
  // What to tell the user when Failed, such as "Cannot encode /home/a/x: Permission denied".
  std::string Failure;
};

// The text of the file at `path`: `prefix`, then its Base64 on one line, when the file holds at
// most `limit` bytes. `read` counts the bytes read so far; `stop` set ends the reading at its next
// piece, with Stopped.
OneLine OneLineBase64(const std::string& path, const std::string& prefix, std::uint64_t limit,
                      const std::atomic<bool>& stop, std::atomic<std::uint64_t>& read);
