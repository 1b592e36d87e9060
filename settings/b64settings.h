// The three settings the program keeps between runs, as one fixed-size record that is also their
// stored form: 215 bytes, three zero-terminated 8-bit strings. Holds the bytes and the rules for
// reading and setting a field; storing the record is SettingsProfile's job.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

struct B64Settings {
  // Every byte starts at zero, so a record filled field by field carries no stray bytes after
  // a terminator into the profile file.
  char Extension[15] = {};  // default Base64 extension as a file pattern, e.g. "*.b64"
  char Base64Dir[100] = {}; // default directory of Base64 files
  char BinaryDir[100] = {}; // default directory of binary files
};

static_assert(sizeof(B64Settings) == 215, "the record is its stored form");
static_assert(offsetof(B64Settings, Extension) == 0);
static_assert(offsetof(B64Settings, Base64Dir) == 15);
static_assert(offsetof(B64Settings, BinaryDir) == 115);

// The text of a field: up to its first zero byte, and never past its width, so a field whose
// terminator is missing is still read safely.
template <std::size_t N> std::string_view FieldText(const char (&field)[N]) {
  const void* end = std::memchr(field, 0, N);
  return {field, end ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : N};
}

// Whether a field holds its terminator inside its width, as every field that SetField wrote does.
template <std::size_t N> bool FieldIsTerminated(const char (&field)[N]) {
  return std::memchr(field, 0, N) != nullptr;
}

// Stores text in a field: at most N - 1 bytes, then zeros to the end of the field. Text that
// does not fit is cut short, and the cut steps back over the continuation bytes of a UTF-8
// sequence so that a path is not left ending in half a character.
template <std::size_t N> void SetField(char (&field)[N], std::string_view text) {
  std::size_t length = text.size() < N ? text.size() : N - 1;
  if (length < text.size()) {
    for (int step = 0; step < 3 && length > 0 && (text[length] & 0xC0) == 0x80; ++step)
      --length;
  }
  std::memcpy(field, text.data(), length);
  std::memset(field + length, 0, N - length);
}

// The file patterns that the stored Base64 extension names, in the order typed. Patterns stand
// apart by ";" or blanks ("*.b64;*.txt", "*.b64 *.txt"). A bare extension is a pattern of it:
// "b64" and ".b64" read as "*.b64", as does "*.b64" itself; any text with a wildcard, or a name
// with a dot inside ("mail.b64"), is taken as it stands. An empty or blank text names none.
// Every reader of the stored extension (the file dialogs, the choice of a given file's
// direction, the offered save name) takes the patterns from here.
std::vector<std::string> Base64Patterns(std::string_view stored);

// The user's home folder: $HOME when it is an absolute path, else the password database's, else
// "/".
std::string HomeFolder();

// A directory as typed or stored, with a leading "~" ("~" alone or "~/…") standing for the home
// folder, as a shell reads it; any other text is given back as it is.
std::string ExpandHome(std::string_view directory);
