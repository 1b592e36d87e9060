#include "mail/mail_start.h"

#include <array>
#include <cstddef>

namespace kestravo::mail {
namespace {

// The fields of which one at least tells a mail from other text made of "Name: value" lines.
constexpr std::array<std::string_view, 11> kMailFields = {"from",
                                                          "to",
                                                          "subject",
                                                          "date",
                                                          "message-id",
                                                          "mime-version",
                                                          "received",
                                                          "return-path",
                                                          "delivered-to",
                                                          "content-type",
                                                          "content-transfer-encoding"};

bool SameLetters(std::string_view a, std::string_view lowerCase) {
  if (a.size() != lowerCase.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (c != lowerCase[i]) return false;
  }
  return true;
}

// A field's name: printable ASCII but ":" (RFC 5322).
bool IsNameCharacter(char c) {
  return c >= 33 && c <= 126 && c != ':';
}

// Cuts the next line (without its CR LF or LF) from the front of text; `ended` tells whether a
// line end followed it, since the last line of a start may be cut anywhere.
std::string_view TakeLine(std::string_view& text, bool& ended) {
  const size_t end = text.find('\n');
  ended = end != std::string_view::npos;
  std::string_view line = text.substr(0, end);
  text.remove_prefix(ended ? end + 1 : text.size());
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

} // namespace

bool LooksLikeMail(std::string_view start) {
  if (start.substr(0, 3) == "\xEF\xBB\xBF") start.remove_prefix(3);
  bool ended = false;
  // A mail taken out of an mbox file keeps the line that began it there.
  if (start.substr(0, 5) == "From ") TakeLine(start, ended);
  int fields = 0;
  bool mailField = false;
  while (!start.empty()) {
    const std::string_view line = TakeLine(start, ended);
    if (line.empty()) break; // the blank line that ends the header
    if (line[0] == ' ' || line[0] == '\t') {
      if (fields == 0) return false; // a continuation of nothing
      continue;
    }
    size_t name = 0;
    while (name < line.size() && IsNameCharacter(line[name]))
      ++name;
    if (name == line.size() && !ended) break; // a field cut short where the start ends
    if (name == 0 || name == line.size() || line[name] != ':') return false;
    ++fields;
    for (const std::string_view known : kMailFields)
      mailField = mailField || SameLetters(line.substr(0, name), known);
  }
  return fields >= 2 && mailField;
}

} // namespace kestravo::mail
