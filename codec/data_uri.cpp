#include "codec/data_uri.h"

#include <algorithm>

namespace {

constexpr std::string_view kScheme = "data:";
constexpr std::string_view kBase64 = ";base64";
constexpr std::string_view kSeparators = "()<>@,;:\\\"/[]?=";

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A token of a media type: printable ASCII without blanks and the separators of RFC 2045.
bool IsToken(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return c > ' ' && c < 127 && kSeparators.find(c) == std::string_view::npos;
  });
}

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == y; });
}

} // namespace

DataUriHeader ReadDataUriHeader(std::string_view text, bool wholeText) {
  DataUriHeader header;
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) {
    if (!wholeText) header.Found = DataUriHeader::Kind::Unfinished;
    return header;
  }
  const std::string_view rest = text.substr(start);
  const std::size_t seen = std::min(rest.size(), kScheme.size());
  if (!SameLetters(rest.substr(0, seen), kScheme.substr(0, seen))) return header;
  if (seen < kScheme.size()) {
    if (!wholeText) header.Found = DataUriHeader::Kind::Unfinished;
    return header;
  }
  // The header proper: up to its comma, on one line, of a length that a header has. A quoted
  // string is passed over whole.
  const std::string_view after = rest.substr(kScheme.size());
  const std::size_t most = kMostDataUriHeader - kScheme.size();
  std::size_t end = 0;
  bool quoted = false;
  for (; end < after.size() && end < most; ++end) {
    const char c = after[end];
    if (c == '\r' || c == '\n') break;
    if (quoted) {
      if (c == '\\') {
        ++end;
      } else if (c == '"') {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      break;
    }
  }
  if (end >= most) {
    header.Found = DataUriHeader::Kind::TooLong;
    return header;
  }
  if (end >= after.size()) {
    header.Found = wholeText ? DataUriHeader::Kind::NotBase64 : DataUriHeader::Kind::Unfinished;
    return header;
  }
  if (quoted) {
    header.Found = DataUriHeader::Kind::NotBase64;
    return header;
  }
  std::string_view fields = after.substr(0, end);
  if (after[end] != ',' || fields.size() < kBase64.size() ||
      !SameLetters(fields.substr(fields.size() - kBase64.size()), kBase64)) {
    header.Found = DataUriHeader::Kind::NotBase64;
    return header;
  }
  fields.remove_suffix(kBase64.size());
  const std::size_t semicolon = fields.find(';');
  const std::string_view type = fields.substr(0, semicolon);
  // A first field without "/" is a parameter: the header names no media type. One that is not
  // of the form type/subtype is not passed on, so that no caller names a file after it.
  const std::size_t slash = type.find('/');
  if (slash != std::string_view::npos && type.find('=') == std::string_view::npos) {
    if (IsToken(type.substr(0, slash)) && IsToken(type.substr(slash + 1))) {
      header.MediaType.resize(type.size());
      std::transform(type.begin(), type.end(), header.MediaType.begin(), Lower);
    }
    if (semicolon != std::string_view::npos) header.Parameters = fields.substr(semicolon + 1);
  } else {
    header.Parameters = fields.substr(fields.empty() || fields[0] != ';' ? 0 : 1);
  }
  header.Found = DataUriHeader::Kind::Base64;
  header.PayloadOffset = start + kScheme.size() + end + 1;
  return header;
}
