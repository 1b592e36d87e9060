// Decoding any text gives the reference model's bytes, position and skip report, whether the text
// is read whole or in pieces of any size, through every kernel this processor has. The input's last
// eight bytes seed the sizes of the pieces; the rest is the text.
#include "fuzz/conversion.h"
#include "support/reference_codec.h"

using namespace kestravo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [seed, text] = fuzz::Split(data, size);

  const test::ReferenceDecoded reference = test::ReferenceDecode(text);
  const fuzz::Outcome expected{B64File::Outcome::Done,
                               reference.bytes,
                               reference.position,
                               {reference.skipped, reference.firstSkipped, reference.loneSymbol}};
  for (const kernels::Kernel* kernel : kernels::SupportedKernels()) {
    if (fuzz::Convert(fuzz::Way::Decode, text, *kernel, fuzz::Reads::Whole, seed) != expected)
      fuzz::Fail("decoding the whole text differs from the reference");
    if (fuzz::Convert(fuzz::Way::Decode, text, *kernel, fuzz::Reads::Pieces, seed) != expected)
      fuzz::Fail("decoding the text in pieces differs from the reference");
  }
  return 0;
}
