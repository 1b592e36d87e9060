// What kind of file some bytes are, as the desktop's shared MIME database tells from their
// content alone (no name is looked at).
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The usual file-name suffix, without the ".", of a file that starts with `head`: "jpg", "png",
// "pdf", "zip", "txt" for plain text; empty when the bytes show no kind that has one.
std::string ContentSuffix(std::span<const std::uint8_t> head);
