// What the text pane shows for a text: Base64 text (bare, or in a wrapper that decoding reads)
// shows what it holds (what was read, the decoded size, the content's type, the image, the text
// or the start in hex, the SHA-256, what was skipped and where); any other text shows its Base64
// in the layout and the character set chosen. One call works on one text, on any thread, and
// gives up early when the text is no longer wanted. Knows nothing of windows but the image it
// reads.
#pragma once

#include "platform/widgets/image.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// How the Base64 of plain text is laid out, in the order the pane offers them.
enum class PaneLayout {
  MimeLines,   // lines of 76 characters ended by CR LF
  LfLines,     // lines of 76 characters ended by LF
  OneLine,     // one line, no line end
  UrlAlphabet, // one line in the URL alphabet
  DataUri,     // one line after "data:text/plain;charset=…;base64,"
};

// The character set that plain text is encoded in before its Base64 is made.
enum class PaneCharset {
  Utf8,
  Utf16Le, // as PowerShell's -EncodedCommand wants it
  Latin1,
};

struct PaneRequest {
  std::shared_ptr<const std::string> Text; // UTF-8, as the text field holds it; never null
  PaneLayout Layout = PaneLayout::MimeLines;
  PaneCharset Charset = PaneCharset::Utf8;
  // The picture's size in pixels, which an image is read to fit.
  int FitWidth = 1;
  int FitHeight = 1;
};

struct PaneReading {
  enum class Kind {
    Empty,      // nothing but blanks and line ends
    Decoded,    // Base64 text, decoded
    Encoded,    // plain text, encoded
    NotEncoded, // plain text that the character set chosen cannot hold
  };
  Kind Shows = Kind::Empty;
  // The lines of the result, each whole for the user: what was read ("Read: a data URI of type
  // image/png", "Plain text: 12 characters"), what it holds or gives ("68 bytes, PNG image
  // (image/png)"), how it is shown ("1 × 1 pixels, PNG", "Text (UTF-8)"), its digests and what
  // was skipped. A line that has nothing to say is empty.
  std::string Read;
  std::string Holds;
  std::string View;
  std::string Sha256;    // "SHA-256: 5891b5b5…"
  std::string Integrity; // "Subresource Integrity: sha256-WJG1tSLV…"
  std::string Skipped;   // "Skipped: 1 byte is not Base64 …"
  // What shows beside the text: the image, when the content is one that reads; else the text
  // shown, the decoded text (its start, when it is long), the start in hex, or the Base64.
  enum class Form { Nothing, Image, Utf8Text, Latin1Text, Hex, Base64 };
  Form ShownAs = Form::Nothing;
  TImage Image;
  std::string Shown;
  // Where the text field is marked: the first byte skipped, or the first character the
  // character set lacks, as a byte offset in the text and a length.
  std::optional<std::size_t> MarkAt;
  std::size_t MarkLength = 1;
  // What the buttons take: the bytes (decoded, or the text in its character set) and their
  // media type for Copy as Data URI; the suffix of a saved file.
  std::shared_ptr<const std::string> Bytes;
  std::string MediaType;
  std::string SaveSuffix;
};

// Works out what the pane shows for `request`. `wanted` is asked between the steps; once it says
// no, the reading ends early and is not to be shown.
PaneReading ReadForPane(const PaneRequest& request, const std::function<bool()>& wanted);

// The text that Copy puts on the clipboard for a reading: the whole decoded text, the hex shown,
// or the Base64; empty for an image or nothing.
std::string CopyTextOf(const PaneReading& reading);
// The text that Copy as Data URI puts on the clipboard; empty when there are no bytes.
std::string DataUriOf(const PaneReading& reading);

// How much of content that is no text and no image shows in hex.
inline constexpr std::size_t kHexShown = 512;
