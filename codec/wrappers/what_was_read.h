// What a decode found around its Base64: the container that holds it (a data URI, PEM blocks, a
// uuencode -m text, or nothing), what encloses the whole text (quotes, a JSON member, a CSS url(),
// an HTML or XML attribute), the alphabet its symbols were read in, and what the container names:
// PEM labels, a data URI's media type, the file name of a uuencode -m text. For reports, trace
// lines and save names. Knows nothing of files.
#pragma once

#include "codec/kernels/kernel.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestravo::wrappers {

enum class Container {
  Plain,    // Base64 text, with blanks and line ends anywhere
  DataUri,  // "data:[type];base64," and its payload, which may hold %XX escapes
  Pem,      // "-----BEGIN LABEL-----" … "-----END LABEL-----" blocks among any other text
  Uuencode, // "begin-base64 MODE NAME" … "===="
};

enum class Enclosure {
  None,
  Quotes,     // "…" or '…', with JSON's escapes
  JsonMember, // "key": "…", a trailing comma allowed
  CssUrl,     // url(…), quoted or not
  Attribute,  // src="…" alone or in a tag, <img src="data:…">
};

// Which alphabet a decode reads: the one the text shows, or one that was asked for.
enum class AlphabetChoice { Guess, Standard, Url };

// How many PEM labels are kept and named in a report: a text of a million blocks is told as
// "1000000 PEM blocks: X, X, …" in one short line, not in megabytes of them.
constexpr size_t kLabelsKept = 8;

struct WhatWasRead {
  Container Kind = Container::Plain;
  Enclosure Around = Enclosure::None;
  std::vector<std::string> Labels; // of the first kLabelsKept PEM blocks, in their order
  size_t Blocks = 0;               // how many PEM blocks were read
  std::string MediaType;           // of a data URI, in lower case; empty when it names none
  std::string SuggestedName;       // of a uuencode -m text: its name's last part, made safe
  kernels::Alphabet Alphabet = kernels::Alphabet::Standard;
  bool AlphabetGuessed = false; // the URL alphabet was taken because the text shows it
  bool PercentEscapes = false;  // a data URI's payload held %XX escapes

  // What a report says, in the user's language unless `english`: "2 PEM blocks: CERTIFICATE,
  // CERTIFICATE", "a uuencode -m text of photo.jpg", "a JSON member holding a data URI of
  // image/png", "Base64 in the URL alphabet". Empty for plain Base64 in the standard alphabet
  // and for a data URI alone, which say nothing new.
  std::string Describe(bool english = false) const;

  // The suffix a save name takes from the container, without its dot: "der" for PEM blocks of
  // certificates, keys, revocation lists and requests, the suffix of a uuencode -m text's name;
  // empty when the container says nothing (then the decoded content tells).
  std::string Suffix() const;
};

// The length of the UTF-8 character at the start of `text` (not empty) and its code point, or 0
// when the bytes there are not one (a stray or overlong byte, a surrogate, a cut-off sequence).
std::size_t Utf8Character(std::string_view text, char32_t& point);

// A file name from a text for a save dialog: its last part after any "/" or "\", without control,
// bidi or invisible characters and leading dots or blanks, at most 255 bytes; empty when nothing
// is left.
std::string SafeFileName(std::string_view name);

} // namespace kestravo::wrappers
