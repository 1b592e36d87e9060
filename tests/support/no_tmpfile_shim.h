// The preloaded library that takes unnamed temporary files away from a program for real (see
// no_tmpfile_shim.cpp), for tests that start a program as a child.
#pragma once

#include <cstdlib>
#include <string>

namespace kestravo::test {

inline std::string NoTmpfileShim() {
  return KESTRAVO_BINARY_DIR "/lib/no_tmpfile_shim.so";
}

// In a child before exec: preloads the library. AddressSanitizer wants its own runtime first
// among the preloaded libraries and is told that this one comes before it on purpose.
inline void PreloadNoTmpfileShim() {
  setenv("LD_PRELOAD", NoTmpfileShim().c_str(), 1);
  const char* options = std::getenv("ASAN_OPTIONS");
  std::string asan = options != nullptr ? std::string(options) + ":" : std::string();
  asan += "verify_asan_link_order=0";
  setenv("ASAN_OPTIONS", asan.c_str(), 1);
}

} // namespace kestravo::test
