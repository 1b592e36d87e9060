// What kind of file some bytes are, as the desktop's shared MIME database tells from their
// content alone (no name is looked at); the media type of a file, from its name and content;
// the suffix that goes with a media type.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The usual file-name suffix, without the ".", of a file that starts with `head`: "jpg", "png",
// "pdf", "zip", "txt" for plain text; empty when the bytes show no kind that has one.
std::string ContentSuffix(std::span<const std::uint8_t> head);

// What kind of content some bytes are, from the bytes alone: the media type ("image/png";
// "application/octet-stream" when nothing tells) and the database's description of it in the
// session's language ("PNG image"). Safe from any thread.
struct ContentType {
  std::string MediaType;
  std::string Description;
};
ContentType ContentTypeOf(std::span<const std::uint8_t> bytes);

// The media type of the file at `path`, such as "image/jpeg", from its name and its content;
// "application/octet-stream" when neither tells.
std::string MediaTypeOfFile(const std::string& path);

// What the file at `path` is, in words and in the session's language, such as "JPEG image", from
// its name and its content; empty when neither tells.
std::string ContentDescriptionOfFile(const std::string& path);

// The usual suffix, without the ".", of a file of the media type `type` ("image/png" gives
// "png", an alias such as "image/pjpeg" as its type does); empty for a type the database does not
// know, or one without a suffix.
std::string MediaTypeSuffix(std::string_view type);
