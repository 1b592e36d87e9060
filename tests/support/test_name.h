// A parameterised test's name from the description of its row: letters and digits kept, every
// other character an underscore, as test names allow.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace kestravo::test {

inline std::string TestNameOf(std::string_view description) {
  std::string name;
  for (const char c : description)
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

} // namespace kestravo::test
