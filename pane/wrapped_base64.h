// The pane's one door to the codec's reading of Base64 text held in memory: whether a text is
// Base64 (bare, or in a wrapper that decoding reads), what was read, and the bytes it decodes to
// with what was skipped. Everything the pane shows of a decode comes through here. Knows nothing
// of windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct WrappedBase64 {
  // The text is Base64 to decode; when not, it is text for the pane to encode.
  bool IsBase64 = false;
  // The wrapper in the user's words, to follow "Read:", such as "a data URI of type image/png";
  // "Base64 text" for bare Base64.
  std::string WhatWasRead;
  // A data URI's media type ("image/png"), else empty.
  std::string MediaType;
  // The suffix that the wrapper gives the saved file ("der" for a PEM certificate), else empty.
  std::string Suffix;
  // Whether it decoded; when not, Problem says why and Bytes may hold what came before.
  bool Decoded = false;
  std::string Bytes;
  // What the decode skipped apart from line ends, blanks, tabs and padding: how many bytes and
  // the offset of the first one in the text given.
  std::uint64_t Skipped = 0;
  std::uint64_t FirstSkipped = 0;
  // Why the text does not decode whole, or the warning of what was skipped, for the user; empty
  // when all went well.
  std::string Problem;
};

WrappedBase64 ReadWrappedBase64(std::string_view text);
