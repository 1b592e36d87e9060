#include "cli/media_type.h"

#include <dlfcn.h>
#include <magic.h>

namespace {

// libmagic is loaded only when a media type is to be guessed, so that every other run of the
// program starts without it and the libraries it brings.
struct Magic {
  decltype(&magic_open) Open = nullptr;
  decltype(&magic_load) Load = nullptr;
  decltype(&magic_buffer) Buffer = nullptr;
  decltype(&magic_close) Close = nullptr;

  bool LoadLibrary() {
    void* library = dlopen("libmagic.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    Open = reinterpret_cast<decltype(Open)>(dlsym(library, "magic_open"));
    Load = reinterpret_cast<decltype(Load)>(dlsym(library, "magic_load"));
    Buffer = reinterpret_cast<decltype(Buffer)>(dlsym(library, "magic_buffer"));
    Close = reinterpret_cast<decltype(Close)>(dlsym(library, "magic_close"));
    return Open != nullptr && Load != nullptr && Buffer != nullptr && Close != nullptr;
  }
};

constexpr char kUnknownType[] = "application/octet-stream";

// The characters of a token (RFC 2045) that a URI takes as they are: a media type in a data: URI
// needs no escapes, and "#", "%" or "{" in it would end or change the URI.
bool IsTokenCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!$&'*+-._~").find(c) != std::string_view::npos;
}

// Takes the token at the start of text; false when none starts there.
bool TakeToken(std::string_view& text) {
  std::size_t length = 0;
  while (length < text.size() && IsTokenCharacter(text[length]))
    ++length;
  text.remove_prefix(length);
  return length > 0;
}

// Takes the character c at the start of text; false when another one stands there.
bool TakeCharacter(std::string_view& text, char c) {
  if (text.empty() || text[0] != c) return false;
  text.remove_prefix(1);
  return true;
}

} // namespace

std::string MediaTypeOf(std::string_view head) {
  Magic magic;
  if (head.empty() || !magic.LoadLibrary()) return kUnknownType;
  magic_t cookie = magic.Open(MAGIC_MIME_TYPE);
  if (cookie == nullptr) return kUnknownType;
  std::string type = kUnknownType;
  if (magic.Load(cookie, nullptr) == 0) {
    const char* found = magic.Buffer(cookie, head.data(), head.size());
    // libmagic names what is no file content as application/x-empty or inode/...; those are
    // octet streams to a browser.
    const std::string_view named = found != nullptr ? found : "";
    if (IsMediaType(named) && named != "application/x-empty" && named.substr(0, 6) != "inode/")
      type = named;
  }
  magic.Close(cookie);
  return type;
}

bool IsMediaType(std::string_view text) {
  if (!TakeToken(text) || !TakeCharacter(text, '/') || !TakeToken(text)) return false;
  while (!text.empty()) {
    if (!TakeCharacter(text, ';') || !TakeToken(text) || !TakeCharacter(text, '=') ||
        !TakeToken(text))
      return false;
  }
  return true;
}
