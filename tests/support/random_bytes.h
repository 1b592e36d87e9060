// Random bytes for inputs, the same for the same seed.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace kestravo::test {

inline std::string RandomBytes(std::mt19937& random, std::size_t size) {
  std::string bytes(size, '\0');
  for (char& byte : bytes)
    byte = static_cast<char>(random() & 0xff);
  return bytes;
}

inline std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  return RandomBytes(random, size);
}

} // namespace kestravo::test
