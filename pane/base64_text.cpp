#include "pane/base64_text.h"

#include "codec/kernels/kernel.h"

kestravo::TextLayout OneLine() {
  kestravo::TextLayout layout;
  layout.LineLength = 0;
  return layout;
}

std::string Base64Text(std::span<const std::uint8_t> bytes, const kestravo::TextLayout& layout,
                       const std::string& prefix) {
  kestravo::TextWriter writer(kestravo::kernels::ActiveKernel(), layout);
  std::string text(prefix.size() + writer.MostText(bytes.size()), '\0');
  text.replace(0, prefix.size(), prefix);
  auto* out = reinterpret_cast<std::uint8_t*>(text.data()) + prefix.size();
  const std::size_t whole = bytes.size() / 3 * 3;
  std::size_t written = writer.Encode(bytes.data(), whole, out);
  written += writer.Finish(bytes.data() + whole, bytes.size() - whole, out + written);
  text.resize(prefix.size() + written);
  return text;
}
