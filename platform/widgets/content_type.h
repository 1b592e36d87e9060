// What a kind of file is called, in words and in the session's language ("PNG image"), from the
// desktop's shared MIME database; the media-type detector (platform/mime) says which kind a file
// is.
#pragma once

#include <string>
#include <string_view>

// The description of the media type `type`, such as "JPEG image" for "image/jpeg"; empty for
// the octet stream that says nothing, and for a type the database does not know.
std::string ContentDescription(std::string_view type);
