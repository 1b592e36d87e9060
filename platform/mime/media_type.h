// The media type of a file ("image/png", "text/csv") as the desktop's shared MIME database
// decides it, by name and content as file managers do, for both programs: the header of a data:
// URI, the suffix of a decoded file. The database is the mime.cache of each data folder
// ($XDG_DATA_HOME, else ~/.local/share, then $XDG_DATA_DIRS, else /usr/local/share:/usr/share),
// mapped on the first question, so a program that never asks loads nothing. No Qt.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestravo::mime {

// How much of the content the database's rules look at: a longer head may be given, the rest
// does not count.
inline constexpr std::size_t kMediaTypeHead = 16384;

class Database {
public:
  // The database of the mime.cache files in <folder>/mime/ of each folder, the first before the
  // others; folders without one count for nothing.
  explicit Database(const std::vector<std::string>& folders);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // The desktop's database, from the session's data folders, read when first asked for.
  static const Database& Desktop();

  // The type of content that begins with head, in a file named `name` (a path or a bare name;
  // empty when there is none, as for a pipe or a decoded buffer). A name that only one type
  // claims decides; otherwise the content does (the database's rules, then "text/plain" for
  // text), and a name that several types claim with the content pointing to none of them takes
  // the first of them. "application/x-zerosize" for empty content with no telling name,
  // "application/octet-stream" when nothing tells.
  std::string TypeOf(std::string_view name, std::string_view head) const;

  // The type of the file at path, from its name and its first kMediaTypeHead bytes (from its name
  // alone when it cannot be read).
  std::string TypeOfFile(const std::string& path) const;

  // The usual suffix, without the ".", of a file of type (an alias stands for its type; case and
  // blanks around it do not count): the first "*.suffix" name of the type in the database, "png"
  // for "image/png". Empty for a type the database does not know, or one without a suffix.
  std::string SuffixOf(std::string_view type) const;

  // Whether the database holds anything at all.
  bool IsEmpty() const;

private:
  struct Cache;
  std::vector<std::unique_ptr<Cache>> Caches;
  std::vector<std::string> Folders;
};

// The same questions to the desktop's database.
std::string MediaTypeOf(std::string_view name, std::string_view head);
std::string MediaTypeOfFile(const std::string& path);
std::string MediaTypeSuffix(std::string_view type);

// Whether text may stand as the media type of a data: URI: type/subtype and any ;name=value
// parameters, in the characters of an RFC 2045 token that a URI takes unescaped.
bool IsMediaType(std::string_view text);

} // namespace kestravo::mime
