// Encoding any bytes gives the reference model's text, whether the input is read whole or in
// pieces of any size, through every kernel this processor has, and that text decodes back to the
// bytes. The input's last eight bytes seed the sizes of the pieces; the rest is the data.
#include "fuzz/conversion.h"
#include "support/reference_codec.h"

using namespace kestravo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [seed, bytes] = fuzz::Split(data, size);

  const std::string text = test::ReferenceEncode(bytes);
  const fuzz::Outcome encoded{B64File::Outcome::Done, text, bytes.size(), {}};
  const fuzz::Outcome decoded{B64File::Outcome::Done, bytes, text.size(), {}};
  for (const kernels::Kernel* kernel : kernels::SupportedKernels()) {
    if (fuzz::Convert(fuzz::Way::Encode, bytes, *kernel, fuzz::Reads::Whole, seed) != encoded)
      fuzz::Fail("encoding the whole input differs from the reference");
    if (fuzz::Convert(fuzz::Way::Encode, bytes, *kernel, fuzz::Reads::Pieces, seed) != encoded)
      fuzz::Fail("encoding the input in pieces differs from the reference");
    if (fuzz::Convert(fuzz::Way::Decode, text, *kernel, fuzz::Reads::Pieces, seed) != decoded)
      fuzz::Fail("the text does not decode back to the input");
  }
  return 0;
}
