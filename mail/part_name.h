// The file name of a part of a mail. What a mail names its parts is written by whoever sent it, so
// it is made into a name that stays in the folder it is written to and shows as what it is.
// Knows nothing of files or of mails themselves.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace kestravo::mail {

// The longest file name that Linux file systems take, in bytes.
constexpr size_t kMostNameBytes = 255;

// The name given to a part (UTF-8), made safe: only its last component, "/" and "\" both ending
// a directory; without control characters, the characters that reorder text (U+202A–U+202E,
// U+2066–U+2069, U+200E, U+200F, U+061C) and those that show as nothing (U+200B–U+200D,
// U+2060–U+2064, U+FEFF, U+00AD and the like); bytes that are no UTF-8 as "_"; without dots and
// blanks in front and blanks at the end; at most kMostNameBytes bytes, cut in its stem so that
// the suffix stays. Empty when nothing is left.
std::string SafePartName(std::string_view given);

// The name of a part that has none, the `number`th Base64 part of its mail: "part-2.png" with the
// suffix ("png") of its content, "part-2" without one.
std::string NumberedPartName(size_t number, std::string_view suffix);

// The names given out to the parts of one mail, each one once.
class UnusedNames {
public:
  // `name` itself when it was not given out yet, else the first of "report-2.pdf",
  // "report-3.pdf", ... (the number before the suffix) that was not; the name returned counts as
  // given out. Each name remembers how far its numbers went, so that a mail of many parts of one
  // name costs no more than one of many names.
  std::string Take(const std::string& name);

private:
  std::set<std::string> Taken;
  std::map<std::string, size_t> NextNumber;
};

} // namespace kestravo::mail
