// SHA-256 (FIPS 180-4) of bytes in memory, and the two ways the pane writes a digest: lower-case
// hex, as sha256sum prints it, and the Subresource Integrity form of web pages,
// "sha256-" and the digest in Base64. Knows nothing of windows.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(std::span<const std::uint8_t> bytes);

std::string HexDigest(const Sha256Digest& digest);
std::string IntegrityDigest(const Sha256Digest& digest);
