// Text pasted into the main window or dropped on it, read before anything is decoded: Base64
// text, a data: URI with a Base64 payload, or text of another kind, which the user is told of by
// its first characters. Knows nothing of windows or the clipboard.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class PastedKind {
  Empty,            // nothing but blanks and line ends
  Base64,           // Base64 text
  DataUri,          // a data: URI whose payload is Base64 text
  DataUriNotBase64, // a data: URI whose header does not end in ";base64,"
  Wrapped,          // Base64 wrapped as the decoder reads it: PEM blocks, uuencode -m, a value
                    // in quotes, a JSON member, a CSS url() or an attribute
  NotBase64,        // anything else
};

struct PastedText {
  PastedKind Kind = PastedKind::Empty;
  // The text without the blanks and line ends around it.
  std::string_view Text;
  // What is decoded, within the text given: the Base64 text or the URI's payload, without the
  // blanks and line ends around it.
  std::string_view Base64;
  // The data: URI's media type, in lower case ("image/png"); empty when it names none.
  std::string MediaType;
};

// Blanks, tabs and line ends around the text do not count. Base64 text is what a file's content
// must be to be decoded when dropped (symbols, "=", line ends, whole groups of four), with blanks
// and tabs allowed between, as the decoder skips them. A data: URI's header is read by the
// codec's own rule, and its payload must be Base64 text in the same sense. Any other text that
// the decoder finds wrapped Base64 in, and decodes without a fault, is Wrapped: the whole text
// is decoded.
PastedText ReadPastedText(std::string_view text);

// The start of `text` as a message shows it: at most `count` characters, each line end, tab or
// other control character, each byte that is not part of a UTF-8 character and each character
// that changes the direction of the text written as an escape ("\n", "\x1B", "\u202E"), and
// "..." after it when there is more.
std::string EscapedStart(std::string_view text, std::size_t count = 40);
