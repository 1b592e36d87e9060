// The media type of content, as the file command names it ("image/png", "text/plain"), for the
// header of a data: URI. Looks at the first bytes only, through libmagic; knows nothing of
// Base64 or files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What the guess looks at: the start of a file tells its type.
inline constexpr std::size_t kMediaTypeHead = 1 << 20;

// The media type of content that begins with head; "application/octet-stream" when it has none
// that libmagic knows, when it is empty, or when libmagic cannot load its database.
std::string MediaTypeOf(std::string_view head);

// Whether text may stand as the media type of a data: URI: type/subtype and any ;name=value
// parameters, in the characters of an RFC 2045 token that a URI takes unescaped.
bool IsMediaType(std::string_view text);
