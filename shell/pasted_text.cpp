#include "shell/pasted_text.h"

#include "codec/data_uri.h"
#include "codec/wrappers/what_was_read.h"
#include "codec/wrappers/wrappers.h"
#include "shell/file_direction.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr std::string_view kAround = " \t\r\n";

// Once a first character is found, a last one exists too: in " ab\n" they are at 1 and 2, which
// gives a length of 2.
std::string_view Trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kAround);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kAround) - start + 1);
}

// Characters that would reorder the message around them.
bool ChangesDirection(char32_t point) {
  return (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069) ||
         point == 0x200E || point == 0x200F || point == 0x061C;
}

std::string Escape(const char* format, unsigned value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

} // namespace

PastedText ReadPastedText(std::string_view text) {
  PastedText pasted;
  const std::string_view content = Trimmed(text);
  pasted.Text = content;
  if (content.empty()) return pasted;
  const DataUriHeader header = ReadDataUriHeader(content, true);
  if (header.Found == DataUriHeader::Kind::NotBase64) {
    pasted.Kind = PastedKind::DataUriNotBase64;
    return pasted;
  }
  if (header.Found == DataUriHeader::Kind::Base64) {
    const std::string_view payload = Trimmed(content.substr(header.PayloadOffset));
    if (!IsBase64Text(payload, true, Blanks::Allowed)) {
      pasted.Kind = PastedKind::NotBase64;
      return pasted;
    }
    pasted.Kind = PastedKind::DataUri;
    pasted.Base64 = payload;
    pasted.MediaType = header.MediaType;
    return pasted;
  }
  if (IsBase64Text(content, true, Blanks::Allowed)) {
    pasted.Kind = PastedKind::Base64;
    pasted.Base64 = content;
    return pasted;
  }
  const kestravo::wrappers::DecodedText decoded = kestravo::wrappers::DecodeText(content);
  const bool wrapped = decoded.What.Kind == kestravo::wrappers::Container::Pem ||
                       decoded.What.Kind == kestravo::wrappers::Container::Uuencode ||
                       decoded.What.Around != kestravo::wrappers::Enclosure::None;
  if (wrapped && decoded.Result == B64File::Outcome::Done && !decoded.Bytes.empty()) {
    pasted.Kind = PastedKind::Wrapped;
    pasted.Base64 = content;
    pasted.MediaType = decoded.What.MediaType;
    return pasted;
  }
  pasted.Kind = PastedKind::NotBase64;
  return pasted;
}

std::string EscapedStart(std::string_view text, std::size_t count) {
  std::string shown;
  std::size_t at = 0;
  for (std::size_t characters = 0; at < text.size() && characters < count; ++characters) {
    char32_t point = 0;
    const std::size_t length = kestravo::wrappers::Utf8Character(text.substr(at), point);
    if (length == 0) {
      shown += Escape("\\x%02X", static_cast<unsigned char>(text[at]));
      ++at;
      continue;
    }
    if (point == '\n') {
      shown += "\\n";
    } else if (point == '\r') {
      shown += "\\r";
    } else if (point == '\t') {
      shown += "\\t";
    } else if (point == '\\') {
      shown += "\\\\";
    } else if (point < 0x20 || point == 0x7F) {
      shown += Escape("\\x%02X", static_cast<unsigned>(point));
    } else if ((point >= 0x80 && point < 0xA0) || ChangesDirection(point)) {
      shown += Escape("\\u%04X", static_cast<unsigned>(point));
    } else {
      shown.append(text.substr(at, length));
    }
    at += length;
  }
  if (at < text.size()) shown += "...";
  return shown;
}
