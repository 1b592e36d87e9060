// Reading the start of a text for what wraps its Base64, before any of it is decoded: whether an
// enclosure stands around the whole text and where its value begins, and which container the
// value is. Only the start is looked at (kStartWindow bytes at most), so plain Base64 costs a look
// at its first line. Knows nothing of files.
#pragma once

#include "codec/wrappers/what_was_read.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestravo::wrappers {

// The most of a text's start that is held and looked at before decoding begins.
inline constexpr std::size_t kStartWindow = 64 * 1024;

// Why a text is refused before anything is decoded.
enum class Refusal {
  None,
  DataNotBase64,    // a data URI whose header does not end in ";base64,"
  DataHeaderTooLong // a data URI whose header is longer than a header is read
};

struct StartPlan {
  enum class Verdict { NeedMore, Decided, Refused };
  Verdict Found = Verdict::NeedMore;
  Refusal Why = Refusal::None;
  WhatWasRead What;           // Kind, Around and MediaType
  std::size_t ValueStart = 0; // where the text (or the enclosure's value) begins, in the start
  char Closer = 0;            // the byte that ends the enclosure's value; 0 without enclosure
  bool Escapes = false;       // backslash escapes stand in the value
  bool BlankEnds = false;     // an unquoted url(…): a blank or a line end ends the value too
  std::size_t HeaderSize = 0; // a data URI's header, in bytes of the value as its escapes give it
};

// Plans the decode from the start of a text. `final`: nothing more of the text will come (it is
// all there, or the window is full), so the plan is decided or refused.
StartPlan PlanStart(std::string_view start, bool final);

// The alphabet that the symbols of `text` show: the URL one when runs of symbols hold "-" or "_"
// (next to a letter or digit, so a line of dashes does not count) and no "+" or "/" stands
// anywhere; the standard one otherwise.
kernels::Alphabet AlphabetShown(std::string_view text);

} // namespace kestravo::wrappers
