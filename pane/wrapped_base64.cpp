#include "pane/wrapped_base64.h"

#include "codec/kernels/kernel.h"
#include "codec/wrappers/wrappers.h"
#include "platform/text/user_text.h"

#include <utility>

namespace {

using kestravo::kernels::Alphabet;

constexpr std::string_view kAround = " \t\r\n";

// Bytes that are Base64 in neither alphabet and no blank or line end, which the decoder skips.
bool IsStray(unsigned char c, Alphabet alphabet) {
  return !kestravo::kernels::TableOf(alphabet).IsSymbol(c) && c != '=' &&
         kAround.find(char(c)) == std::string_view::npos;
}

// The URL alphabet, when the text holds "-" or "_" and neither "+" nor "/".
Alphabet AlphabetOf(std::string_view text) {
  const bool url = text.find_first_of("-_") != std::string_view::npos;
  const bool standard = text.find_first_of("+/") != std::string_view::npos;
  return url && !standard ? Alphabet::Url : Alphabet::Standard;
}

// Text that a person means as Base64: at least a group of symbols, with hardly a byte that is
// none (a stray byte in a line copied with it), and blanks only between whole groups (as an
// indented mail has them), so that prose, whose words end where they end and hold marks such as
// "," and "!", is taken as text to encode.
bool LooksLikeBase64(std::string_view text, Alphabet alphabet) {
  std::size_t symbols = 0;
  std::size_t strays = 0;
  std::size_t run = 0; // symbols since the last blank or line end
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    if (kestravo::kernels::TableOf(alphabet).IsSymbol(c) || c == '=') {
      ++symbols;
      ++run;
      continue;
    }
    if ((c == ' ' || c == '\t') && run % 4 != 0) return false;
    if (IsStray(c, alphabet)) ++strays;
    run = 0;
  }
  if (symbols < 4) return false;
  if (strays == 0) return symbols % 4 == 0;
  return symbols >= 16 && strays * 32 <= symbols;
}

} // namespace

WrappedBase64 ReadWrappedBase64(std::string_view text) {
  using namespace kestravo::wrappers;
  WrappedBase64 read;
  // One decode tells what wraps the text and gives its bytes: a large text is read once.
  DecodedText decoded = DecodeText(text);
  const WhatWasRead& start = decoded.What;
  const bool dataUri = start.Kind == Container::DataUri;
  const bool wrapped = start.Kind != Container::Plain || start.Around != Enclosure::None;
  if (!wrapped && !LooksLikeBase64(text, AlphabetOf(text))) return read;
  // Quotes or a PEM-like line around text that gives nothing are no Base64 of the user's.
  if (wrapped && !dataUri && (decoded.Result != B64File::Outcome::Done || decoded.Bytes.empty()))
    return read;
  read.IsBase64 = true;
  read.Decoded = decoded.Result == B64File::Outcome::Done;
  read.WhatWasRead = decoded.What.Describe();
  if (read.WhatWasRead.empty() && dataUri)
    read.WhatWasRead =
        decoded.What.MediaType.empty()
            ? kestravo::UserText("TEXTPANE", "a data URI")
            : kestravo::FillIn(kestravo::UserText("TEXTPANE", "a data URI of type %1"),
                               {decoded.What.MediaType});
  // The codec tells of every wrapper and of the URL alphabet; bare Base64 it leaves unsaid.
  if (read.WhatWasRead.empty()) read.WhatWasRead = kestravo::UserText("TEXTPANE", "Base64 text");
  read.MediaType = decoded.What.MediaType;
  read.Suffix = decoded.What.Suffix();
  read.Bytes = std::move(decoded.Bytes);
  read.Skipped = decoded.Skipped.Count;
  read.FirstSkipped = decoded.Skipped.FirstOffset;
  read.Problem = decoded.Problem;
  return read;
}
