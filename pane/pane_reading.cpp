#include "pane/pane_reading.h"

#include "pane/base64_text.h"
#include "pane/sha256.h"
#include "pane/wrapped_base64.h"
#include "platform/text/user_text.h"
#include "platform/widgets/content_type.h"
#include "platform/widgets/text.h"

#include <cstdio>
#include <span>
#include <string_view>

namespace {

using kestravo::FillIn;
using kestravo::UserText;

// The most decoded text that shows; the rest is left out of the view, never out of a save.
constexpr std::size_t kTextShown = std::size_t{1} << 20;

std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The code point of the UTF-8 character at `at` and its length; a byte that starts none is taken
// alone, as U+FFFD.
std::size_t NextCharacter(std::string_view text, std::size_t at, char32_t& point) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || at + length > text.size()) {
    point = 0xFFFD;
    return 1;
  }
  point = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) {
      point = 0xFFFD;
      return 1;
    }
    point = (point << 6) | (next & 0x3F);
  }
  const char32_t least = length == 1 ? 0 : length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
    point = 0xFFFD;
    return 1;
  }
  return length;
}

bool IsTextControl(char32_t point) {
  return point == '\t' || point == '\n' || point == '\r' || point == '\f';
}

enum class TextKind { None, Utf8, Latin1 };

// Text is what a text editor would show as it is: UTF-8 without control characters but tabs,
// line ends and form feeds; else Latin-1 text, whose every byte is a printable character or one
// of those.
TextKind KindOfText(std::string_view bytes) {
  if (bytes.empty()) return TextKind::None;
  bool utf8 = true;
  for (std::size_t at = 0; at < bytes.size() && utf8;) {
    char32_t point = 0;
    const std::size_t length = NextCharacter(bytes, at, point);
    if ((point == 0xFFFD && length == 1) || (point < 0x20 && !IsTextControl(point)) ||
        (point >= 0x7F && point < 0xA0))
      utf8 = false;
    at += length;
  }
  if (utf8) return TextKind::Utf8;
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if ((c < 0x20 && !IsTextControl(c)) || (c >= 0x7F && c < 0xA0)) return TextKind::None;
  }
  return TextKind::Latin1;
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (c < 0x80) {
      text += char(c);
    } else {
      text += char(0xC0 | (c >> 6));
      text += char(0x80 | (c & 0x3F));
    }
  }
  return text;
}

// At most `most` bytes of UTF-8 text, never half a character.
std::string_view CutText(std::string_view text, std::size_t most) {
  if (text.size() <= most) return text;
  std::size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  return text.substr(0, end);
}

// Eight bytes a line, so that a line fits the narrow field: the offset, the bytes in hex, and
// the printable ones as they are.
std::string HexView(std::string_view bytes) {
  std::string view;
  char part[32]; // room for the widest offset a size_t gives
  for (std::size_t line = 0; line < bytes.size(); line += 8) {
    std::snprintf(part, sizeof part, "%04zx ", line);
    view += part;
    std::string shown;
    for (std::size_t i = line; i < line + 8; ++i) {
      if (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::snprintf(part, sizeof part, " %02x", c);
        view += part;
        shown += c >= 0x20 && c < 0x7F ? char(c) : '.';
      } else {
        view += "   ";
      }
    }
    view += "  " + shown + "\n";
  }
  return view;
}

void SetDigests(PaneReading& reading, std::string_view bytes) {
  const Sha256Digest digest = Sha256(BytesOf(bytes));
  reading.Sha256 = FillIn(UserText("TEXTPANE", "SHA-256: %1"), {HexDigest(digest)});
  reading.Integrity =
      FillIn(UserText("TEXTPANE", "Subresource Integrity: %1"), {IntegrityDigest(digest)});
}

void ReadDecoded(const PaneRequest& request, const WrappedBase64& wrapped, PaneReading& reading,
                 const std::function<bool()>& wanted) {
  reading.Shows = PaneReading::Kind::Decoded;
  reading.Read = FillIn(UserText("TEXTPANE", "Read: %1"), {wrapped.WhatWasRead});
  const std::string_view bytes = wrapped.Bytes;
  const ContentType type = ContentTypeOf(BytesOf(bytes));
  reading.MediaType = !wrapped.MediaType.empty() ? wrapped.MediaType : type.MediaType;
  reading.SaveSuffix = !wrapped.Suffix.empty() ? wrapped.Suffix
                       : !wrapped.MediaType.empty() ? MediaTypeSuffix(wrapped.MediaType)
                                                    : std::string();
  if (reading.SaveSuffix.empty()) reading.SaveSuffix = MediaTypeSuffix(type.MediaType);
  reading.Holds = bytes.empty() ? SizeText(0)
                                : FillIn(UserText("TEXTPANE", "%1, %2 (%3)"),
                                         {SizeText(bytes.size()), type.Description, type.MediaType});
  if (!wrapped.Decoded)
    reading.Skipped = wrapped.Problem;
  else if (!wrapped.Problem.empty())
    reading.Skipped = FillIn(UserText("TEXTPANE", "Skipped: %1"), {wrapped.Problem});
  if (wrapped.Skipped > 0) reading.MarkAt = static_cast<std::size_t>(wrapped.FirstSkipped);
  if (!wanted()) return;
  SetDigests(reading, bytes);
  if (!wanted()) return;
  if (type.MediaType.starts_with("image/")) {
    reading.Image = TImage::Read(BytesOf(bytes), request.FitWidth, request.FitHeight);
    if (!reading.Image.IsNull()) {
      reading.View = FillIn(UserText("TEXTPANE", "%1 \u00d7 %2 pixels, %3"),
                            {std::to_string(reading.Image.Width()),
                             std::to_string(reading.Image.Height()), reading.Image.Format()});
      reading.ShownAs = PaneReading::Form::Image;
      return;
    }
  }
  switch (KindOfText(bytes)) {
  case TextKind::Utf8:
    reading.View = UserText("TEXTPANE", "Text (UTF-8)");
    reading.Shown = CutText(bytes, kTextShown);
    reading.ShownAs = PaneReading::Form::Utf8Text;
    break;
  case TextKind::Latin1:
    reading.View = UserText("TEXTPANE", "Text (Latin-1)");
    reading.Shown = Latin1ToUtf8(bytes.substr(0, kTextShown / 2));
    reading.ShownAs = PaneReading::Form::Latin1Text;
    break;
  case TextKind::None:
    if (bytes.empty()) return;
    reading.View = bytes.size() <= kHexShown
                       ? UserText("TEXTPANE", "In hex")
                       : FillIn(UserText("TEXTPANE", "The first %1 in hex"), {SizeText(kHexShown)});
    reading.Shown = HexView(bytes.substr(0, kHexShown));
    reading.ShownAs = PaneReading::Form::Hex;
    return;
  }
  if (reading.Shown.size() < bytes.size() && reading.ShownAs == PaneReading::Form::Utf8Text)
    reading.View = FillIn(UserText("TEXTPANE", "%1, the first %2 shown"),
                          {reading.View, SizeText(reading.Shown.size())});
}

// Each character set's name for the user and as a data URI's charset parameter names it.
struct CharsetNames {
  const char* Shown;
  const char* Parameter;
};

CharsetNames NamesOf(PaneCharset charset) {
  switch (charset) {
  case PaneCharset::Utf8:
    break;
  case PaneCharset::Utf16Le:
    return {"UTF-16LE", "utf-16le"};
  case PaneCharset::Latin1:
    return {"Latin-1", "iso-8859-1"};
  }
  return {"UTF-8", "utf-8"};
}

// The text in the character set; false, with the offset and length of the first character it
// lacks, when Latin-1 cannot hold it.
bool Recode(std::string_view text, PaneCharset charset, std::string& bytes, std::size_t& badAt,
            std::size_t& badLength, std::size_t& characters) {
  characters = 0;
  if (charset == PaneCharset::Utf8) {
    bytes = text;
  }
  for (std::size_t at = 0; at < text.size();) {
    char32_t point = 0;
    const std::size_t length = NextCharacter(text, at, point);
    ++characters;
    if (charset == PaneCharset::Latin1) {
      if (point > 0xFF) {
        badAt = at;
        badLength = length;
        return false;
      }
      bytes += char(point);
    } else if (charset == PaneCharset::Utf16Le) {
      auto unit = [&bytes](char32_t value) {
        bytes += char(value & 0xFF);
        bytes += char(value >> 8);
      };
      if (point >= 0x10000) {
        unit(0xD800 + ((point - 0x10000) >> 10));
        unit(0xDC00 + ((point - 0x10000) & 0x3FF));
      } else {
        unit(point);
      }
    }
    at += length;
  }
  return true;
}

void ReadPlain(const PaneRequest& request, PaneReading& reading) {
  std::string bytes;
  std::size_t badAt = 0;
  std::size_t badLength = 0;
  std::size_t characters = 0;
  const bool recoded =
      Recode(*request.Text, request.Charset, bytes, badAt, badLength, characters);
  reading.Read = FillIn(UserText("TEXTPANE", "Plain text: %1 characters"),
                        {std::to_string(characters)});
  if (!recoded) {
    reading.Shows = PaneReading::Kind::NotEncoded;
    reading.Holds = FillIn(UserText("TEXTPANE", "%1 has no \"%2\": the text cannot be written "
                                                "in it"),
                           {NamesOf(request.Charset).Shown,
                            std::string_view(*request.Text).substr(badAt, badLength)});
    reading.MarkAt = badAt;
    reading.MarkLength = badLength;
    return;
  }
  reading.Shows = PaneReading::Kind::Encoded;
  kestravo::TextLayout layout;
  std::string prefix;
  switch (request.Layout) {
  case PaneLayout::MimeLines:
    break;
  case PaneLayout::LfLines:
    layout.LineEnds = kestravo::kernels::LineEnd::Lf;
    break;
  case PaneLayout::OneLine:
    layout.LineLength = 0;
    break;
  case PaneLayout::UrlAlphabet:
    layout.LineLength = 0;
    layout.Symbols = kestravo::kernels::Alphabet::Url;
    break;
  case PaneLayout::DataUri:
    layout.LineLength = 0;
    prefix = std::string("data:text/plain;charset=") + NamesOf(request.Charset).Parameter +
             ";base64,";
    break;
  }
  reading.Shown = Base64Text(BytesOf(bytes), layout, prefix);
  reading.Holds = FillIn(UserText("TEXTPANE", "Base64 of %1 of %2: %3 characters"),
                         {SizeText(bytes.size()), NamesOf(request.Charset).Shown,
                          std::to_string(reading.Shown.size())});
  reading.ShownAs = PaneReading::Form::Base64;
  SetDigests(reading, bytes);
  reading.MediaType = std::string("text/plain;charset=") + NamesOf(request.Charset).Parameter;
  reading.Bytes = std::make_shared<const std::string>(std::move(bytes));
}

} // namespace

PaneReading ReadForPane(const PaneRequest& request, const std::function<bool()>& wanted) {
  PaneReading reading;
  if (IsBlank(*request.Text)) return reading;
  WrappedBase64 wrapped = ReadWrappedBase64(*request.Text);
  if (!wanted()) return reading;
  if (wrapped.IsBase64) {
    ReadDecoded(request, wrapped, reading, wanted);
    reading.Bytes = std::make_shared<const std::string>(std::move(wrapped.Bytes));
    return reading;
  }
  ReadPlain(request, reading);
  return reading;
}

std::string CopyTextOf(const PaneReading& reading) {
  switch (reading.ShownAs) {
  case PaneReading::Form::Utf8Text:
    return reading.Bytes ? *reading.Bytes : reading.Shown;
  case PaneReading::Form::Latin1Text:
    return reading.Bytes ? Latin1ToUtf8(*reading.Bytes) : reading.Shown;
  case PaneReading::Form::Hex:
  case PaneReading::Form::Base64:
    return reading.Shown;
  case PaneReading::Form::Nothing:
  case PaneReading::Form::Image:
    break;
  }
  return {};
}

std::string DataUriOf(const PaneReading& reading) {
  if (!reading.Bytes) return {};
  const std::string type =
      reading.MediaType.empty() ? std::string("application/octet-stream") : reading.MediaType;
  return Base64Text(BytesOf(*reading.Bytes), OneLine(), "data:" + type + ";base64,");
}
