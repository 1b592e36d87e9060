// Encoding any input gives the reference model's text and position, whether it is read whole or in
// pieces of any size, through every kernel this processor has, in the layout and alphabet that the
// seed picks, and that text decodes back to the input.
#include "fuzz/conversion.h"
#include "support/reference_codec.h"

using namespace kestravo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [seed, bytes] = fuzz::Split(data, size);

  // The seed's top bits pick the layout: line length, line end and alphabet.
  constexpr size_t kLengths[] = {76, 76, 64, 0, 1, 50, 3, 77};
  B64File::Options options;
  options.LineLength = kLengths[(seed >> 61) & 7];
  options.LineEnds = (seed >> 60) & 1 ? kernels::LineEnd::Lf : kernels::LineEnd::CrLf;
  const bool url = (seed >> 59) & 1;
  if (url) options.Symbols = kernels::Alphabet::Url;
  const test::ReferenceLayout layout{
      options.LineLength, options.LineEnds == kernels::LineEnd::Lf ? "\n" : "\r\n",
      url ? test::kReferenceUrlAlphabet : test::kReferenceAlphabet};

  const std::string text = test::ReferenceEncode(bytes, layout);
  const fuzz::Outcome encoded{B64File::Outcome::Done, text, bytes.size(), {}};
  const fuzz::Outcome decoded{B64File::Outcome::Done, bytes, text.size(), {}};
  for (const kernels::Kernel* kernel : kernels::SupportedKernels()) {
    if (fuzz::Convert(fuzz::Way::Encode, bytes, *kernel, fuzz::Reads::Whole, seed, options) !=
        encoded)
      fuzz::Fail("encoding the whole input differs from the reference");
    if (fuzz::Convert(fuzz::Way::Encode, bytes, *kernel, fuzz::Reads::Pieces, seed, options) !=
        encoded)
      fuzz::Fail("encoding the input in pieces differs from the reference");
    if (fuzz::Convert(fuzz::Way::Decode, text, *kernel, fuzz::Reads::Pieces, seed, options) !=
        decoded)
      fuzz::Fail("the text does not decode back to the input");
  }
  return 0;
}
