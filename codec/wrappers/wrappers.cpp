#include "codec/wrappers/wrappers.h"

#include "codec/serial_decoder.h"

#include <cstdint>

namespace kestravo::wrappers {

WhatWasRead LookAtStart(std::string_view start, bool whole, AlphabetChoice alphabet) {
  // The start decoded as the whole text it may be: its container's names come with it.
  (void)whole;
  return DecodeText(start, {B64File::Strictness::Forgiving, alphabet}).What;
}

DecodedText DecodeText(std::string_view text, DecodeRules rules) {
  DecodedText decoded;
  SerialDecoder decoder(kernels::ActiveKernel(), {rules.Strictness, rules.Alphabet});
  decoded.Bytes.resize(SerialDecoder::Room(text.size()));
  auto* const out = reinterpret_cast<std::uint8_t*>(decoded.Bytes.data());
  std::size_t written = 0;
  decoder.Take(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 0, out, written);
  decoder.Finish(out, written);
  decoded.Bytes.resize(written);
  decoded.What = decoder.What();
  decoded.Skipped = decoder.Skips();
  switch (decoder.Result()) {
  case SerialDecoder::Verdict::Done:
    decoded.Result = B64File::Outcome::Done;
    break;
  case SerialDecoder::Verdict::Refused:
    decoded.Result = B64File::Outcome::DataNotBase64;
    break;
  case SerialDecoder::Verdict::Damaged:
    decoded.Result = B64File::Outcome::Damaged;
    break;
  case SerialDecoder::Verdict::Fault:
    decoded.Result = B64File::Outcome::NotBase64;
    break;
  }
  decoded.Problem = B64File::DecodeProblem(decoded.Result, decoder.Why(), decoded.Skipped);
  return decoded;
}

} // namespace kestravo::wrappers
