// Text from outside (a file name, a traced line) as it may be shown to the user: what would act
// on a terminal or on the text around it instead of showing as itself comes out as \xNN escapes,
// one for each byte, so that a name can neither drive a terminal, nor add a line of its own to a
// message, nor show as another name.
#pragma once

#include <string>
#include <string_view>

namespace kestravo {

// Escapes the C0 controls (line ends and tabs among them) and DEL, the C1 controls both as single
// bytes and as UTF-8 characters, the characters that reorder the text
// around them (U+202A to U+202E, U+2066 to U+2069, the marks U+200E, U+200F and U+061C) and
// those that show as nothing (U+200B, U+FEFF). Other UTF-8 text is kept as it is.
std::string ShownText(std::string_view text);

} // namespace kestravo
