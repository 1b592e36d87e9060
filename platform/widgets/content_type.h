// What a kind of file is called, in words and in the session's language ("PNG image"), from the
// desktop's shared MIME database; the media-type detector (platform/mime) says which kind some
// bytes or a file are.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The description of the media type `type`, such as "JPEG image" for "image/jpeg"; empty for
// the octet stream that says nothing, and for a type the database does not know.
std::string ContentDescription(std::string_view type);

// What kind of content some bytes are, from the bytes alone: the detector's media type
// ("image/png"; "application/octet-stream" when nothing tells) and its description in the
// session's language ("PNG image"). Safe from any thread.
struct ContentType {
  std::string MediaType;
  std::string Description;
};
ContentType ContentTypeOf(std::span<const std::uint8_t> bytes);

// The detector's suffix of a media type (kestravo::mime::MediaTypeSuffix).
std::string MediaTypeSuffix(std::string_view type);
