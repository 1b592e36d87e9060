// Runs one real conversion for a codec test: the input written to a file, a B64File on it with a
// given kernel, the output read back from the file the conversion made.
#pragma once

#include "codec/b64file.h"
#include "support/random_bytes.h"
#include "support/reference_codec.h"
#include "support/temp_dir.h"

#include <random>
#include <string>
#include <string_view>
#include <vector>

// Test names and failure messages show a direction by its name.
inline void PrintTo(B64File::Direction direction, std::ostream* out) {
  *out << (direction == B64File::Direction::Encode ? "Encode" : "Decode");
}

namespace kestravo::kernels {

// Test names and failure messages show a kernel by its name.
inline void PrintTo(const Kernel* kernel, std::ostream* out) {
  *out << kernel->Name;
}

} // namespace kestravo::kernels

namespace kestravo::test {

// Compares two byte strings and, when they differ, says where instead of printing them whole.
inline testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected) {
  if (actual == expected) return testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
    ++at;
  return testing::AssertionFailure() << "the bytes differ from offset " << at << " on; sizes "
                                     << actual.size() << " and " << expected.size();
}

using Way = B64File::Direction;

inline const char* WayName(Way way) {
  return way == Way::Encode ? "Encode" : "Decode";
}

struct Converted {
  B64File::Outcome code;
  std::string output;
  uint64_t position;           // the input position when the conversion had finished
  int32_t done;                // the direction's done flag
  B64File::SkipReport skipped; // what the conversion skipped
  std::string failure;         // what the user is told when it failed
  std::string mediaType;       // a decoded data URI's
  bool dataUri = false;        // the decoded text was a data URI
};

inline B64File::Outcome RunConversion(B64File& file, Way way, const std::string& outputPath) {
  return file.Convert(way, outputPath.c_str());
}

inline int32_t DoneFlag(const B64File& file, Way way) {
  return file.DoneFlag(way).load(std::memory_order_acquire);
}

// The skip report that the reference model gives.
inline B64File::SkipReport ReferenceSkips(const ReferenceDecoded& decoded) {
  return {decoded.skipped, decoded.firstSkipped, decoded.loneSymbol, decoded.loneAt};
}

inline void PrintTo(const B64File::SkipReport& skips, std::ostream* out) {
  *out << "{" << skips.Count << " skipped, the first at " << skips.FirstOffset
       << (skips.LoneSymbol ? ", a lone symbol at " + std::to_string(skips.LoneOffset) + "}" : "}");
}

// The options that the reference model decodes by: the standard alphabet, not one guessed.
inline B64File::Options ReferenceOptions() {
  B64File::Options options;
  options.DecodeAlphabet = wrappers::AlphabetChoice::Standard;
  return options;
}

inline Converted Convert(const TempDir& dir, Way way, std::string_view input,
                         const kernels::Kernel& kernel,
                         const B64File::Options& options = ReferenceOptions(),
                         B64File::Strictness strictness = B64File::Strictness::Lenient) {
  const std::string in = dir.Path("input");
  const std::string out = dir.Path("output");
  WriteFile(in, input);
  B64File file(in.c_str());
  file.UseKernel(kernel);
  file.SetOptions(options);
  file.SetStrictness(strictness);
  const B64File::Outcome code = RunConversion(file, way, out);
  return {code,
          code == B64File::Outcome::Done ? ReadFile(out) : std::string(),
          file.Position(),
          DoneFlag(file, way),
          file.Skipped(),
          file.FailureText(),
          file.MediaType(),
          file.WasDataUri()};
}

// The kernels to run every codec test through: all that this processor supports.
inline std::vector<const kernels::Kernel*> KernelsToTest() {
  const auto supported = kernels::SupportedKernels();
  return {supported.begin(), supported.end()};
}

inline std::string KernelTestName(const testing::TestParamInfo<const kernels::Kernel*>& info) {
  return info.param->Name;
}

// Text of about `size` bytes that a decoder may meet: mostly symbols, with every kind of line end,
// "=", zero bytes, blanks, bytes above 126 and bytes of any value in between.
inline std::string RandomText(std::mt19937& random, size_t size) {
  std::string text;
  while (text.size() < size) {
    const unsigned roll = random() % 100;
    if (roll < 70)
      text += kReferenceAlphabet[random() % 64];
    else if (roll < 76)
      text += "\r\n";
    else if (roll < 80)
      text += '\n';
    else if (roll < 84)
      text += '\r';
    else if (roll < 87)
      text += '=';
    else if (roll < 89)
      text += '\0';
    else if (roll < 92)
      text += (roll & 1) ? ' ' : '\t';
    else if (roll < 96)
      text += static_cast<char>(127 + random() % 129);
    else
      text += static_cast<char>(random() & 0xff);
  }
  return text;
}

// The Base64 text of `bytes` laid out as another tool might: lines of `width` characters (0 for
// one line) ended by `lineEnd`.
inline std::string WrappedText(std::string_view bytes, size_t width, std::string_view lineEnd) {
  std::string symbols;
  for (char c : ReferenceEncode(bytes))
    if (c != '\r' && c != '\n') symbols += c;
  if (width == 0) width = symbols.size() + 1;
  std::string text;
  for (size_t at = 0; at < symbols.size(); at += width) {
    text.append(symbols, at, width);
    text += lineEnd;
  }
  return text;
}

} // namespace kestravo::test
