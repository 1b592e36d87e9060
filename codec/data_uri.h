// The header of a data URI at the start of a text, "data:[<media type>][;<parameter>]*;base64,":
// where it ends, its media type, and whether its data is Base64. Knows nothing of files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest header read, from "data:" to its comma; a longer one is refused as too long.
inline constexpr std::size_t kMostDataUriHeader = 4096;

struct DataUriHeader {
  enum class Kind {
    None,       // the text does not begin with "data:" (after blanks and line ends)
    Unfinished, // the text begins as a header might; more of it is needed to tell
    NotBase64,  // a "data:" header that does not end in ";base64,"
    TooLong,    // a "data:" header with no comma within kMostDataUriHeader bytes
    Base64,     // a header of Base64 data
  };
  Kind Found = Kind::None;
  // In lower case, such as "image/png"; empty when the header names none ("data:;base64,") or
  // names something that is not of the form type/subtype of printable characters.
  std::string MediaType;
  // The parameters between the media type and ";base64", such as "charset=utf-8", as written.
  std::string Parameters;
  // Where the data begins: just after the header's comma (for Base64 only).
  std::size_t PayloadOffset = 0;
};

// Reads the header at the start of `text`, after any blanks, tabs and line ends. "data:" and
// "base64" may be in any case. A parameter's value may be a quoted string ("name=\"a,b\""), whose
// comma ends nothing; a quote left open refuses the header. A line end before the comma ends the
// header as NotBase64. With
// `wholeText`, the text is all there is: what would be Unfinished is None while "data:" is not
// complete, and NotBase64 after it.
DataUriHeader ReadDataUriHeader(std::string_view text, bool wholeText);
