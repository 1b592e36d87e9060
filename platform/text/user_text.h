// Texts for the user in the user's language. A text is written in English where it is used,
// with the name of its context ("kestravo-cli", "B64File") and %1, %2… where the things it
// names go, and a catalog gives its translation. The tools' catalog is gettext's domain
// "kestravo"; the desktop program hands over its own, Qt's, at start, and its code above the
// windowing layer speaks through these functions too. What the texts name (a
// file's name, a system's reason) is put in after the translation, so it is never translated.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kestravo {

// The translation of a text, or the text itself when the catalog has none. Safe from any thread.
using TextCatalog = std::string (*)(const char* context, const char* source);

// Makes the tools speak the session's language: messages follow LC_MESSAGES (and LANGUAGE),
// from a "locale" folder beside the executable when there is one, as in a build tree, else from
// where the catalogs are installed beside it (share/locale of its prefix). Call once at start,
// before any thread runs.
void OpenToolCatalog();

// Replaces the catalog, for the desktop program; nullptr goes back to gettext's.
void SetTextCatalog(TextCatalog catalog);

// The text in the user's language; FillIn puts in what it names. (The two stay apart because
// Qt's lupdate reads a text's call only when the context and the text are all it is given.)
std::string UserText(const char* context, const char* source);

// Marks a text for the catalogs where it is chosen, for UserText to translate where it is used
// (with the same context).
constexpr const char* NoopText(const char* /*context*/, const char* source) {
  return source;
}

// Puts the arguments in place of %1 to %9 in one pass, so that an argument holding "%2" stays
// as it is; a "%" before anything else stays too.
std::string FillIn(std::string_view text, std::initializer_list<std::string_view> arguments);

} // namespace kestravo
