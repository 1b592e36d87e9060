#include "codec/wrappers/what_was_read.h"

#include "platform/text/user_text.h"

#include <algorithm>
#include <string_view>

namespace kestravo::wrappers {
namespace {

using kestravo::FillIn;
using kestravo::NoopText;

std::string Said(const char* text, bool english) {
  return english ? std::string(text) : kestravo::UserText("B64File", text);
}

// Control characters, and characters that reorder or hide the text around them.
bool Unsafe(char32_t point) {
  return point < 0x20 || (point >= 0x7F && point < 0xA0) || point == 0xAD ||
         (point >= 0x200B && point <= 0x200F) || (point >= 0x202A && point <= 0x202E) ||
         (point >= 0x2060 && point <= 0x2069) || point == 0x061C || point == 0xFEFF;
}

bool IsCertificateOrKey(std::string_view label) {
  return label.find("CERTIFICATE") != std::string_view::npos ||
         label.find("KEY") != std::string_view::npos || label.find("CRL") != std::string_view::npos;
}

} // namespace

std::size_t Utf8Character(std::string_view text, char32_t& point) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  if (lead < 0x80) {
    point = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    point = (point << 6) | (next & 0x3F);
  }
  const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

std::string WhatWasRead::Describe(bool english) const {
  std::string text;
  switch (Kind) {
  case Container::Plain:
    if (Around == Enclosure::None && !AlphabetGuessed) return {};
    text = Said(NoopText("B64File", "Base64"), english);
    break;
  case Container::DataUri:
    if (Around == Enclosure::None && !AlphabetGuessed && !PercentEscapes) return {};
    if (MediaType.empty()) {
      text = Said(PercentEscapes ? NoopText("B64File", "a data URI with percent escapes")
                                 : NoopText("B64File", "a data URI"),
                  english);
    } else {
      text = FillIn(Said(PercentEscapes ? NoopText("B64File", "a data URI of %1 with percent escapes")
                                        : NoopText("B64File", "a data URI of %1"),
                         english),
                    {MediaType});
    }
    break;
  case Container::Pem: {
    std::string labels;
    for (const std::string& label : Labels)
      labels += (labels.empty() ? "" : ", ") + label;
    const size_t blocks = std::max(Blocks, Labels.size());
    if (blocks > Labels.size()) labels += ", \u2026";
    text = blocks == 1
               ? FillIn(Said(NoopText("B64File", "1 PEM block: %1"), english), {labels})
               : FillIn(Said(NoopText("B64File", "%1 PEM blocks: %2"), english),
                        {std::to_string(blocks), labels});
    break;
  }
  case Container::Uuencode:
    text = SuggestedName.empty()
               ? Said(NoopText("B64File", "a uuencode -m text"), english)
               : FillIn(Said(NoopText("B64File", "a uuencode -m text of %1"), english),
                        {SuggestedName});
    break;
  }
  if (AlphabetGuessed) text = FillIn(Said(NoopText("B64File", "%1 in the URL alphabet"), english), {text});
  const char* around = nullptr;
  switch (Around) {
  case Enclosure::None:
    break;
  case Enclosure::Quotes:
    around = NoopText("B64File", "%1, in quotes");
    break;
  case Enclosure::JsonMember:
    around = NoopText("B64File", "%1, in a JSON member");
    break;
  case Enclosure::CssUrl:
    around = NoopText("B64File", "%1, in a CSS url()");
    break;
  case Enclosure::Attribute:
    around = NoopText("B64File", "%1, in an HTML or XML attribute");
    break;
  }
  if (around != nullptr) text = FillIn(Said(around, english), {text});
  return text;
}

std::string WhatWasRead::Suffix() const {
  if (Kind == Container::Pem)
    return !Labels.empty() && IsCertificateOrKey(Labels.front()) ? "der" : "";
  if (Kind == Container::Uuencode) {
    const std::size_t dot = SuggestedName.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    const std::string suffix = SuggestedName.substr(dot + 1);
    if (suffix.empty() || suffix.size() > 16) return {};
    for (const char c : suffix)
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
        return {};
    return suffix;
  }
  return {};
}

std::string SafeFileName(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name = name.substr(slash + 1);
  std::string safe;
  for (std::size_t at = 0; at < name.size();) {
    char32_t point = 0;
    const std::size_t length = Utf8Character(name.substr(at), point);
    if (length == 0) {
      ++at;
      continue;
    }
    if (!Unsafe(point) && !(safe.empty() && (point == '.' || point == ' '))) {
      if (safe.size() + length > 255) break;
      safe.append(name.substr(at, length));
    }
    at += length;
  }
  while (!safe.empty() && safe.back() == ' ')
    safe.pop_back();
  return safe;
}

} // namespace kestravo::wrappers
