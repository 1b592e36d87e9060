#include "pane/wrapped_base64.h"

#include "codec/b64file.h"
#include "codec/data_uri.h"
#include "codec/kernels/kernel.h"
#include "codec/wrappers/wrappers.h"
#include "platform/files/input_file.h"
#include "platform/posix/syscalls.h"
#include "platform/text/user_text.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>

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

// Decodes through the codec, as a job decodes a file, from memory into memory.
bool DecodeInMemory(std::string_view text, Alphabet alphabet, WrappedBase64& read) {
  const int in = memfd_create("kestravo-pane-text", MFD_CLOEXEC);
  const int out = memfd_create("kestravo-pane-bytes", MFD_CLOEXEC);
  TFile input;
  TFile output;
  if (in >= 0) input.Attach(in, TFile::Ownership::Owned);
  if (out >= 0) output.Attach(out, TFile::Ownership::Owned);
  if (in < 0 || out < 0 || kestravo::sys::WriteAll(in, text.data(), text.size()) != 0 ||
      kestravo::sys::Seek(in, 0, SEEK_SET) != 0) {
    read.Problem = std::strerror(errno);
    return false;
  }
  B64File codec(in, "text");
  B64File::Options options;
  options.Symbols = alphabet;
  codec.SetOptions(options);
  if (codec.Decode(out, "memory") != B64File::Outcome::Done) {
    read.Problem = codec.FailureText();
    return false;
  }
  read.MediaType = codec.MediaType();
  read.Skipped = codec.Skipped().Count;
  read.FirstSkipped = codec.Skipped().FirstOffset;
  read.Problem = codec.SkipText();
  const off_t size = kestravo::sys::Seek(out, 0, SEEK_END);
  if (size < 0 || kestravo::sys::Seek(out, 0, SEEK_SET) != 0) {
    read.Problem = std::strerror(errno);
    return false;
  }
  read.Bytes.resize(static_cast<std::size_t>(size));
  std::size_t filled = 0;
  while (filled < read.Bytes.size()) {
    const std::int64_t got = output.Read(read.Bytes.data() + filled, read.Bytes.size() - filled);
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  read.Bytes.resize(filled);
  return true;
}

} // namespace

WrappedBase64 ReadWrappedBase64(std::string_view text) {
  WrappedBase64 read;
  const DataUriHeader header = ReadDataUriHeader(text, true);
  const std::string_view payload =
      header.Found == DataUriHeader::Kind::Base64 ? text.substr(header.PayloadOffset) : text;
  const Alphabet alphabet = AlphabetOf(payload);
  if (header.Found == DataUriHeader::Kind::Base64) {
    read.WhatWasRead =
        header.MediaType.empty()
            ? kestravo::UserText("TEXTPANE", "a data URI")
            : kestravo::FillIn(kestravo::UserText("TEXTPANE", "a data URI of type %1"),
                               {header.MediaType});
  } else if (LooksLikeBase64(text, alphabet)) {
    read.WhatWasRead = kestravo::UserText("TEXTPANE", "Base64 text");
  } else {
    // PEM blocks, a uuencode -m text, a value in quotes, a JSON member, a CSS url() or an
    // attribute: the codec reads what wraps the Base64, as a job would.
    const kestravo::wrappers::DecodedText wrapped = kestravo::wrappers::DecodeText(text);
    const bool found = wrapped.What.Kind == kestravo::wrappers::Container::Pem ||
                       wrapped.What.Kind == kestravo::wrappers::Container::Uuencode ||
                       wrapped.What.Around != kestravo::wrappers::Enclosure::None;
    if (!found || wrapped.Result != B64File::Outcome::Done || wrapped.Bytes.empty()) return read;
    read.IsBase64 = true;
    read.Decoded = true;
    read.WhatWasRead = wrapped.What.Describe();
    read.MediaType = wrapped.What.MediaType;
    read.Suffix = wrapped.What.Suffix();
    read.Bytes = wrapped.Bytes;
    read.Skipped = wrapped.Skipped.Count;
    read.FirstSkipped = wrapped.Skipped.FirstOffset;
    read.Problem = wrapped.Problem;
    return read;
  }
  if (alphabet == Alphabet::Url)
    read.WhatWasRead = kestravo::FillIn(kestravo::UserText("TEXTPANE", "%1 in the URL alphabet"),
                                        {read.WhatWasRead});
  read.IsBase64 = true;
  read.Decoded = DecodeInMemory(text, alphabet, read);
  return read;
}
