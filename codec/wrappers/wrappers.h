// Finding Base64 inside what wraps it, for callers that hold the text themselves: what the start
// of a text shows, and the decoding of a whole text held in memory by the rules of every decode
// (the decoder's serial core), with what was read and what went wrong. Traces nothing.
#pragma once

#include "codec/b64file.h"
#include "codec/wrappers/what_was_read.h"

#include <string>
#include <string_view>

namespace kestravo::wrappers {

// What wraps the text whose start this is (`whole`: it is all of the text), as decoding it
// would find: the container, the enclosure, the PEM labels and the uuencode -m name seen in it,
// the media type and the alphabet.
WhatWasRead LookAtStart(std::string_view start, bool whole,
                        AlphabetChoice alphabet = AlphabetChoice::Guess);

struct DecodeRules {
  B64File::Strictness Strictness = B64File::Strictness::Lenient;
  AlphabetChoice Alphabet = AlphabetChoice::Guess;
};

struct DecodedText {
  B64File::Outcome Result = B64File::Outcome::Done; // Done, NotBase64, DataNotBase64 or Damaged
  std::string Bytes; // what the text gives; after a strict fault, the whole groups before it
  WhatWasRead What;
  B64File::SkipReport Skipped;
  // The user's text of a failure ("the text is damaged at byte 16: a group holds a single
  // symbol"), else of what was skipped, else empty.
  std::string Problem;
};

DecodedText DecodeText(std::string_view text, DecodeRules rules = {});

} // namespace kestravo::wrappers
