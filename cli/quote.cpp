#include "cli/quote.h"

#include <cwchar>
#include <cwctype>

namespace {

// The characters that make a terminal show the text around them in another order (embeddings,
// overrides, isolates, the marks of direction) or that show as nothing (a zero-width space, a
// byte order mark): a name holding one could show as another name.
bool ReordersOrHides(wchar_t character) {
  return (character >= 0x202a && character <= 0x202e) ||
         (character >= 0x2066 && character <= 0x2069) || character == 0x200b ||
         character == 0x200e || character == 0x200f || character == 0x061c || character == 0xfeff;
}

// The length of the printable character at the start of text, 0 when it is no such character
// (a control, a byte that does not start a character of the locale's encoding, a character that
// reorders the text around it or shows as nothing).
size_t PrintableLength(std::string_view text) {
  std::mbstate_t state{};
  wchar_t character = 0;
  const size_t length = std::mbrtowc(&character, text.data(), text.size(), &state);
  if (length == 0 || length > text.size()) return 0; // a zero byte, an invalid or cut sequence
  return std::iswprint(static_cast<wint_t>(character)) && !ReordersOrHides(character) ? length : 0;
}

bool NeedsQuotes(std::string_view name) {
  if (name.empty()) return true;
  for (size_t at = 0; at < name.size();) {
    const size_t length = PrintableLength(name.substr(at));
    if (length == 0) return true;
    at += length;
  }
  return false;
}

void AppendEscape(std::string& out, unsigned char byte) {
  switch (byte) {
  case '\a':
    out += "\\a";
    return;
  case '\b':
    out += "\\b";
    return;
  case '\t':
    out += "\\t";
    return;
  case '\n':
    out += "\\n";
    return;
  case '\v':
    out += "\\v";
    return;
  case '\f':
    out += "\\f";
    return;
  case '\r':
    out += "\\r";
    return;
  default:
    out += '\\';
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
  }
}

// 'text' with a quote inside written as '\'', the bytes that cannot be shown as $'\ooo' runs
// between quoted pieces; an empty piece is left out, so "\033x" becomes $'\033''x'.
std::string ShellQuote(std::string_view name) {
  if (name.empty()) return "''";
  std::string out;
  bool inQuotes = false;
  bool inEscapes = false;
  for (size_t at = 0; at < name.size();) {
    const size_t length = PrintableLength(name.substr(at));
    if (length == 0) {
      if (inQuotes) out += '\'';
      inQuotes = false;
      if (!inEscapes) out += "$'";
      inEscapes = true;
      AppendEscape(out, static_cast<unsigned char>(name[at]));
      ++at;
      continue;
    }
    if (inEscapes) out += '\'';
    inEscapes = false;
    if (name[at] == '\'') {
      if (inQuotes) out += '\'';
      inQuotes = false;
      out += "\\'";
    } else {
      if (!inQuotes) out += '\'';
      inQuotes = true;
      out.append(name.substr(at, length));
    }
    at += length;
  }
  if (inQuotes || inEscapes) out += '\'';
  return out;
}

} // namespace

std::string QuoteName(std::string_view name) {
  return NeedsQuotes(name) ? ShellQuote(name) : std::string(name);
}

std::string QuoteWord(std::string_view word) {
  return ShellQuote(word);
}
