// Base64 of bytes in memory, laid out as the codec lays out a file's: the pane's results and
// digests. Knows nothing of windows.
#pragma once

#include "codec/text_layout.h"

#include <cstdint>
#include <span>
#include <string>

// One line in the standard alphabet, with no line end.
kestravo::TextLayout OneLine();

// The Base64 of `bytes` in `layout`, after `prefix` (a data URI's header).
std::string Base64Text(std::span<const std::uint8_t> bytes, const kestravo::TextLayout& layout,
                       const std::string& prefix = {});
