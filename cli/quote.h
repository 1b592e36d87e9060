// File names as messages show them. A name made of printable characters is shown as it is; any
// other is put in the shell's quotes, each run of bytes that cannot be shown written as an escape
// ('x'$'\033''[31m'), so that a message stays on one line and a name cannot drive the terminal.
// The controls that reorder text (U+202A to U+202E, U+2066 to U+2069) are escaped too, so that a
// name cannot show as another one.
// What is printable follows the locale's character type (LC_CTYPE): in a UTF-8 locale "café"
// is shown as it is, in the C locale its last letter is escaped.
#pragma once

#include <string>
#include <string_view>

// The name as it is when it needs no quotes, else quoted.
std::string QuoteName(std::string_view name);

// The name always in quotes, for the words of a usage error: 'frobnicate'.
std::string QuoteWord(std::string_view word);
