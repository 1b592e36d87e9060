// Decoding any text gives the reference model's bytes, position and skip report, whether the text
// is read whole or in pieces of any size, through every kernel this processor has, in the alphabet
// that the seed picks. A text that begins with a data URI not of Base64 is refused, with nothing
// written; one that leaves a group of a single symbol is damaged, after the same bytes. A text
// that begins as another wrapper (PEM, quotes, a tag...) is the wrappers' own tests' to check:
// the model knows none; so is one that the codec refuses for a data URI header the model cannot
// see (inside quotes). The input's last eight bytes seed the sizes of the pieces; the rest is
// the text.
#include "codec/wrappers/wrappers.h"
#include "fuzz/conversion.h"
#include "support/reference_codec.h"

using namespace kestravo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [seed, text] = fuzz::Split(data, size);

  // What wraps the text is found in the alphabet that the decode reads: a symbol of one alphabet
  // is a stray byte of the other, and may end or begin a wrapper there.
  const bool url = (seed >> 63) != 0;
  const wrappers::DecodedText looked = wrappers::DecodeText(
      text, {B64File::Strictness::Forgiving,
             url ? wrappers::AlphabetChoice::Url : wrappers::AlphabetChoice::Standard});
  const wrappers::WhatWasRead& what = looked.What;
  if (what.Kind != wrappers::Container::Plain || what.Around != wrappers::Enclosure::None ||
      text.substr(0, 3) == "\xEF\xBB\xBF")
    return 0;
  B64File::Options options;
  options.DecodeAlphabet = wrappers::AlphabetChoice::Standard;
  if (url) options.Symbols = kernels::Alphabet::Url;
  const test::ReferenceDecoded reference = test::ReferenceDecode(
      text, UINT64_MAX, url ? test::kReferenceUrlAlphabet : test::kReferenceAlphabet);
  // A data URI header in quotes, or after what else the model reads as stray bytes, is refused
  // by the codec where the model finds no header at all: that text is the wrappers' too.
  if (looked.Result == B64File::Outcome::DataNotBase64 && !reference.refused) return 0;
  const fuzz::Outcome expected{
      reference.loneSymbol ? B64File::Outcome::Damaged : B64File::Outcome::Done,
      reference.bytes,
      reference.position,
      {reference.skipped, reference.firstSkipped, reference.loneSymbol, reference.loneAt}};
  for (const kernels::Kernel* kernel : kernels::SupportedKernels()) {
    for (const fuzz::Reads reads : {fuzz::Reads::Whole, fuzz::Reads::Pieces}) {
      const fuzz::Outcome decoded = fuzz::Convert(fuzz::Way::Decode, text, *kernel, reads, seed,
                                                  options);
      if (reference.refused) {
        if (decoded.code != B64File::Outcome::DataNotBase64 || !decoded.output.empty())
          fuzz::Fail("a data URI that is not Base64 was not refused");
      } else if (decoded != expected) {
        fuzz::Fail(reads == fuzz::Reads::Whole
                       ? "decoding the whole text differs from the reference"
                       : "decoding the text in pieces differs from the reference");
      }
    }
  }
  return 0;
}
