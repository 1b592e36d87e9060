// The kinds of file that both programs must name alike, as a file manager does from the name and
// the content: the answers of the MIME database of shared-mime-info's own types that the tests
// build (tests/e2e/private_data.sh), whatever else the machine has installed.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace kestravo::test {

struct MediaTypeCase {
  std::string name; // empty: content with no name, such as standard input
  std::string content;
  std::string type;
  std::string suffix; // of a decoded file of that type
};

// The start of a PNG file: its signature and the header chunk of a 1 by 1 image.
inline const std::string kPngStart(
    "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00"
    "\x1f\x15\xc4\x89",
    33);
inline const std::string kPdfStart = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< >>\nendobj\n";

inline std::vector<MediaTypeCase> MediaTypeCases() {
  return {
      {"people.csv", "name,town\nAnn,Oslo\n", "text/csv", "csv"},
      {"notes.md", "# Notes\n\nSome *text*.\n", "text/markdown", "md"},
      {"style.css", "body { color: #333; }\n", "text/css", "css"},
      {"data.json", "{\"name\": \"photo\"}\n", "application/json", "json"},
      {"dot.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>\n",
       "image/svg+xml", "svg"},
      {"dot.png", kPngStart, "image/png", "png"},
      {"letter.pdf", kPdfStart, "application/pdf", "pdf"},
      {"", kPngStart, "image/png", "png"},
      {"", kPdfStart, "application/pdf", "pdf"},
      {"", "Dear reader,\nthis is plain text.\n", "text/plain", "txt"},
      {"", "", "application/x-zerosize", ""},
  };
}

// The folder whose mime/ holds the tests' database.
inline std::string TestDataFolder() {
  return KESTRAVO_BINARY_DIR "/e2e-data";
}

// Makes the tests' database the desktop's for this process and the programs it starts: call it
// before the first question, or in a child about to exec.
inline void UseTestMimeDatabase() {
  setenv("XDG_DATA_HOME", (TestDataFolder() + "/no-home").c_str(), 1);
  setenv("XDG_DATA_DIRS", TestDataFolder().c_str(), 1);
}

} // namespace kestravo::test
