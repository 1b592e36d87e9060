#include "platform/mime/media_type.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestravo::mime {

namespace {

constexpr char kUnknownType[] = "application/octet-stream";
constexpr char kEmptyType[] = "application/x-zerosize";
constexpr char kTextType[] = "text/plain";

// Where the header of a mime.cache file keeps its lists (all numbers there are big-endian).
constexpr std::uint32_t kAliasList = 4;
constexpr std::uint32_t kParentList = 8;
constexpr std::uint32_t kLiteralList = 12;
constexpr std::uint32_t kSuffixTree = 16;
constexpr std::uint32_t kGlobList = 20;
constexpr std::uint32_t kMagicList = 24;
constexpr std::uint32_t kHeaderSize = 40;

// How deep the rules of one type and the parents of a type may nest in a file we trust that far.
constexpr int kMostDepth = 64;

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// The last part of a path: what a file manager matches the patterns against.
std::string_view BaseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The code points of a UTF-8 name; a byte that starts no valid sequence stands for itself.
std::vector<std::uint32_t> CodePoints(std::string_view text) {
  std::vector<std::uint32_t> points;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    int length = byte < 0x80         ? 1
                 : (byte >> 5) == 6  ? 2
                 : (byte >> 4) == 14 ? 3
                 : (byte >> 3) == 30 ? 4
                                     : 0;
    std::uint32_t point = length == 1   ? byte
                          : length == 2 ? byte & 0x1f
                          : length == 3 ? byte & 0x0f
                                        : byte & 0x07;
    bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      valid = (next >> 6) == 2;
      point = (point << 6) | (next & 0x3f);
    }
    if (!valid) {
      point = byte;
      length = 1;
    }
    points.push_back(point);
    i += static_cast<std::size_t>(length);
  }
  return points;
}

// The names that the patterns give a file: the best weight, among those the longest pattern;
// every type that any pattern gives, best first.
struct NameMatches {
  std::vector<std::string> Best;
  std::vector<std::string> All;
  unsigned Weight = 0;
  std::size_t PatternLength = 0;

  void Add(const std::string& type, unsigned weight, std::size_t patternLength) {
    if (std::find(All.begin(), All.end(), type) != All.end()) return;
    if (weight < Weight) {
      All.push_back(type);
      return;
    }
    bool replace = weight > Weight;
    if (!replace) {
      if (patternLength < PatternLength) return;
      replace = patternLength > PatternLength;
    }
    if (replace) {
      Best.clear();
      PatternLength = patternLength;
      Weight = weight;
    }
    Best.push_back(type);
    if (replace)
      All.insert(All.begin(), type);
    else
      All.push_back(type);
  }
};

} // namespace

// One mime.cache file, mapped. Every read is checked against its size: a cache in the user's own
// data folder is the user's to write, and a damaged one must not take the program down.
struct Database::Cache {
  const unsigned char* Data = nullptr;
  std::size_t Size = 0;

  explicit Cache(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= kHeaderSize) {
      void* mapped =
          mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (mapped != MAP_FAILED) {
        Data = static_cast<const unsigned char*>(mapped);
        Size = static_cast<std::size_t>(info.st_size);
      }
    }
    close(fd);
    // Only the versions 1.x are known.
    if (Data != nullptr && Number16(0) != 1) Unmap();
  }
  ~Cache() { Unmap(); }
  Cache(const Cache&) = delete;
  Cache& operator=(const Cache&) = delete;

  void Unmap() {
    if (Data != nullptr) munmap(const_cast<unsigned char*>(Data), Size);
    Data = nullptr;
    Size = 0;
  }

  bool IsOpen() const { return Data != nullptr; }

  std::uint32_t Number16(std::size_t at) const {
    return at + 2 <= Size ? (std::uint32_t{Data[at]} << 8) | Data[at + 1] : 0;
  }
  std::uint32_t Number(std::size_t at) const {
    if (at + 4 > Size) return 0;
    return (std::uint32_t{Data[at]} << 24) | (std::uint32_t{Data[at + 1]} << 16) |
           (std::uint32_t{Data[at + 2]} << 8) | Data[at + 3];
  }
  // The text that starts at at, up to its zero; empty when it has none within the file.
  std::string_view Text(std::size_t at) const {
    if (at >= Size) return {};
    const void* end = std::memchr(Data + at, 0, Size - at);
    if (end == nullptr) return {};
    return {reinterpret_cast<const char*>(Data + at),
            static_cast<std::size_t>(static_cast<const unsigned char*>(end) - (Data + at))};
  }
  // Whether count entries of size bytes each fit from at.
  bool Fits(std::size_t at, std::uint64_t count, std::size_t size) const {
    return at <= Size && count <= (Size - at) / size;
  }

  // The type an alias stands for, or the name itself.
  std::string_view Resolve(std::string_view name) const {
    const std::uint32_t list = Number(kAliasList);
    const std::uint32_t count = Number(list);
    if (!Fits(list + 4, count, 8)) return name;
    std::uint32_t low = 0;
    std::uint32_t high = count;
    while (low < high) {
      const std::uint32_t middle = low + (high - low) / 2;
      const std::size_t entry = list + 4 + std::size_t{middle} * 8;
      const std::string_view alias = Text(Number(entry));
      if (alias == name) {
        const std::string_view type = Text(Number(entry + 4));
        return type.empty() ? name : type;
      }
      if (alias < name)
        low = middle + 1;
      else
        high = middle;
    }
    return name;
  }

  void Parents(std::string_view type, std::vector<std::string>& parents) const {
    const std::uint32_t list = Number(kParentList);
    const std::uint32_t count = Number(list);
    if (!Fits(list + 4, count, 8)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t entry = list + 4 + std::size_t{i} * 8;
      if (Text(Number(entry)) != type) continue;
      const std::uint32_t own = Number(entry + 4);
      const std::uint32_t ownCount = Number(own);
      if (!Fits(own + 4, ownCount, 4)) return;
      for (std::uint32_t k = 0; k < ownCount; ++k)
        parents.emplace_back(Text(Number(own + 4 + std::size_t{k} * 4)));
      return;
    }
  }

  // Whole names ("Makefile") and patterns with wildcards ("README*"), both lists alike.
  void MatchList(std::uint32_t header, const std::string& name, const std::string& lower,
                 bool literal, NameMatches& matches) const {
    const std::uint32_t list = Number(header);
    const std::uint32_t count = Number(list);
    if (!Fits(list + 4, count, 12)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t entry = list + 4 + std::size_t{i} * 12;
      const std::string pattern(Text(Number(entry)));
      const std::uint32_t flags = Number(entry + 8);
      const std::string& against = (flags & 0x100) != 0 ? name : lower;
      const bool matched = literal ? pattern == against
                                   : fnmatch(pattern.c_str(), against.c_str(), FNM_NOESCAPE) == 0;
      if (matched && !pattern.empty())
        matches.Add(std::string(Text(Number(entry + 4))), flags & 0xff, pattern.size());
    }
  }

  // The "*.suffix" patterns, kept as a tree of the names' code points from their ends.
  bool MatchSuffixes(std::uint32_t count, std::uint32_t first,
                     const std::vector<std::uint32_t>& name, std::size_t end, bool caseSensitive,
                     NameMatches& matches, int depth) const {
    if (end == 0 || depth > 255 || !Fits(first, count, 12)) return false;
    const std::uint32_t wanted = name[end - 1];
    std::uint32_t low = 0;
    std::uint32_t high = count;
    while (low < high) {
      const std::uint32_t middle = low + (high - low) / 2;
      const std::size_t node = first + std::size_t{middle} * 12;
      const std::uint32_t point = Number(node);
      if (point < wanted) {
        low = middle + 1;
        continue;
      }
      if (point > wanted) {
        high = middle;
        continue;
      }
      const std::uint32_t children = Number(node + 4);
      const std::uint32_t firstChild = Number(node + 8);
      bool found = end > 1 && MatchSuffixes(children, firstChild, name, end - 1, caseSensitive,
                                            matches, depth + 1);
      if (!found && Fits(firstChild, children, 12)) {
        // The leaves, with no code point, come first among a node's children.
        for (std::uint32_t i = 0; i < children; ++i) {
          const std::size_t leaf = firstChild + std::size_t{i} * 12;
          if (Number(leaf) != 0) break;
          const std::uint32_t flags = Number(leaf + 8);
          if (!caseSensitive && (flags & 0x100) != 0) continue;
          matches.Add(std::string(Text(Number(leaf + 4))), flags & 0xff, name.size() - end + 2);
          found = true;
        }
      }
      return found;
    }
    return false;
  }

  void MatchName(const std::string& name, NameMatches& matches) const {
    const std::string lower = Lower(name);
    MatchList(kLiteralList, name, lower, true, matches);
    if (!matches.Best.empty()) return;
    const std::uint32_t tree = Number(kSuffixTree);
    const std::uint32_t roots = Number(tree);
    const std::uint32_t first = Number(tree + 4);
    const std::vector<std::uint32_t> lowerPoints = CodePoints(lower);
    if (!MatchSuffixes(roots, first, lowerPoints, lowerPoints.size(), false, matches, 0)) {
      const std::vector<std::uint32_t> points = CodePoints(name);
      MatchSuffixes(roots, first, points, points.size(), true, matches, 0);
    }
    if (matches.Best.empty()) MatchList(kGlobList, name, lower, false, matches);
  }

  // Whether value (under mask, when there is one) stands in data at an offset from start to
  // start + range - 1.
  static bool Holds(std::string_view data, std::uint32_t start, std::uint32_t range,
                    const unsigned char* value, std::uint32_t length, const unsigned char* mask) {
    if (length == 0) return false;
    for (std::uint64_t at = start; at < std::uint64_t{start} + range; ++at) {
      if (at + length > data.size()) return false;
      const auto* bytes = reinterpret_cast<const unsigned char*>(data.data()) + at;
      bool same = true;
      for (std::uint32_t k = 0; same && k < length; ++k)
        same =
            mask != nullptr ? (bytes[k] & mask[k]) == (value[k] & mask[k]) : bytes[k] == value[k];
      if (same) return true;
    }
    return false;
  }

  // Whether one of count rules from first holds, with one of its own rules when it has any.
  bool RulesHold(std::uint32_t count, std::uint32_t first, std::string_view data, int depth) const {
    if (depth > kMostDepth || !Fits(first, count, 32)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t rule = first + std::size_t{i} * 32;
      const std::uint32_t start = Number(rule);
      const std::uint32_t range = Number(rule + 4);
      const std::uint32_t length = Number(rule + 12);
      const std::uint32_t valueAt = Number(rule + 16);
      const std::uint32_t maskAt = Number(rule + 20);
      if (!Fits(valueAt, length, 1) || (maskAt != 0 && !Fits(maskAt, length, 1))) continue;
      if (!Holds(data, start, range, Data + valueAt, length, maskAt != 0 ? Data + maskAt : nullptr))
        continue;
      const std::uint32_t children = Number(rule + 24);
      if (children == 0 || RulesHold(children, Number(rule + 28), data, depth + 1)) return true;
    }
    return false;
  }

  // The type of the first rule set that the data meets (the list goes by priority, highest
  // first) if its priority beats best; best then becomes that priority.
  std::string MatchContent(std::string_view data, std::uint32_t& best) const {
    const std::uint32_t list = Number(kMagicList);
    const std::uint32_t count = Number(list);
    const std::uint32_t first = Number(list + 8);
    if (!Fits(first, count, 16)) return {};
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t match = first + std::size_t{i} * 16;
      const std::uint32_t priority = Number(match);
      if (priority <= best) return {};
      if (RulesHold(Number(match + 8), Number(match + 12), data, 0)) {
        best = priority;
        return std::string(Text(Number(match + 4)));
      }
    }
    return {};
  }
};

namespace {

// Whether a file that starts so is text: no control characters but tabs and line ends in its
// first 128 bytes, or a UTF-16 byte order mark.
bool LooksLikeText(std::string_view head) {
  if (head.substr(0, 2) == "\xfe\xff" || head.substr(0, 2) == "\xff\xfe") return true;
  for (const char c : head.substr(0, 128)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 && byte != '\t' && byte != '\n' && byte != '\r') return false;
  }
  return true;
}

// The colon-separated folders of variable, or fallback when it is unset or empty.
void AddFolders(const char* variable, const char* fallback, std::vector<std::string>& folders) {
  const char* value = std::getenv(variable);
  std::string_view list = value != nullptr && *value != '\0' ? value : fallback;
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    const std::string_view folder = list.substr(0, colon);
    if (!folder.empty() && folder[0] == '/') folders.emplace_back(folder);
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
}

std::vector<std::string> DesktopFolders() {
  std::vector<std::string> folders;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') {
    folders.emplace_back(dataHome);
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    folders.push_back(std::string(home) + "/.local/share");
  }
  AddFolders("XDG_DATA_DIRS", "/usr/local/share:/usr/share", folders);
  return folders;
}

} // namespace

Database::Database(const std::vector<std::string>& folders) : Folders(folders) {
  for (const std::string& folder : folders) {
    auto cache = std::make_unique<Cache>(folder + "/mime/mime.cache");
    if (cache->IsOpen()) Caches.push_back(std::move(cache));
  }
}

Database::~Database() = default;

const Database& Database::Desktop() {
  static const Database desktop(DesktopFolders());
  return desktop;
}

bool Database::IsEmpty() const {
  return Caches.empty();
}

std::string Database::TypeOf(std::string_view name, std::string_view head) const {
  // Each part of a type's name resolves through the aliases of every cache.
  const auto resolve = [this](std::string_view type) {
    std::string resolved(type);
    for (const auto& cache : Caches)
      resolved = std::string(cache->Resolve(resolved));
    return resolved;
  };
  const auto parentsOf = [this](const std::string& type) {
    std::vector<std::string> parents;
    for (const auto& cache : Caches)
      cache->Parents(type, parents);
    if (parents.empty()) {
      // Every text is plain text underneath, and every file's content an octet stream.
      const std::string_view group = std::string_view(type).substr(0, type.find('/'));
      if (group == "text" && type != kTextType)
        parents.emplace_back(kTextType);
      else if (group != "inode" && group != "all" && group != "fonts" && group != "print" &&
               group != "uri" && type != kUnknownType)
        parents.emplace_back(kUnknownType);
    }
    return parents;
  };
  const auto inherits = [&](const std::string& type, const std::string& ancestor) {
    std::vector<std::string> open{type};
    for (int steps = 0; !open.empty() && steps < kMostDepth * 8; ++steps) {
      const std::string next = resolve(open.back());
      open.pop_back();
      if (next == ancestor) return true;
      for (std::string& parent : parentsOf(next))
        open.push_back(std::move(parent));
    }
    return false;
  };

  NameMatches byName;
  const std::string base(BaseName(name));
  if (!base.empty()) {
    for (const auto& cache : Caches)
      cache->MatchName(base, byName);
  }
  if (byName.All.size() == 1) return resolve(byName.All.front());

  head = head.substr(0, kMediaTypeHead);
  std::string byContent;
  std::uint32_t priority = 0;
  if (head.empty()) {
    byContent = kEmptyType;
    priority = 100;
  } else {
    for (const auto& cache : Caches) {
      std::string found = cache->MatchContent(head, priority);
      if (!found.empty()) byContent = std::move(found);
    }
    if (byContent.empty() && LooksLikeText(head)) {
      byContent = kTextType;
      priority = 5;
    }
  }
  if (!byContent.empty()) {
    byContent = resolve(byContent);
    // A name that agrees with the content, or a type of the name that is a kind of what the
    // content shows, is the better answer; with no name, the content's.
    for (const std::string& type : byName.Best)
      if (resolve(type) == byContent) return byContent;
    for (const std::string& type : byName.All)
      if (inherits(type, byContent)) return resolve(type);
    if (byName.All.empty()) return byContent;
  }
  if (!byName.Best.empty()) {
    std::vector<std::string> best = byName.Best;
    std::sort(best.begin(), best.end());
    return resolve(best.front());
  }
  return kUnknownType;
}

std::string Database::TypeOfFile(const std::string& path) const {
  std::string head(kMediaTypeHead, '\0');
  std::size_t size = 0;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd >= 0) {
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
      while (size < head.size()) {
        const ssize_t got = read(fd, head.data() + size, head.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        size += static_cast<std::size_t>(got);
      }
    }
    close(fd);
  }
  head.resize(size);
  return TypeOf(path, head);
}

std::string Database::SuffixOf(std::string_view type) const {
  // Case and blanks around the name do not count.
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t'))
    type.remove_prefix(1);
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
    type.remove_suffix(1);
  std::string name = Lower(type);
  for (const auto& cache : Caches)
    name = std::string(cache->Resolve(name));
  const std::size_t slash = name.find('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == name.size() ||
      name.find('/', slash + 1) != std::string::npos || name.find("..") != std::string::npos ||
      name == kUnknownType)
    return {};
  // The patterns of a type, in the order its description gives them, are in its own file.
  for (const std::string& folder : Folders) {
    const int fd = open((folder + "/mime/" + name + ".xml").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while (text.size() < (1 << 20) && (got = read(fd, buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<std::size_t>(got));
    close(fd);
    constexpr std::string_view kPattern = "<glob pattern=\"";
    for (std::size_t at = text.find(kPattern); at != std::string::npos;
         at = text.find(kPattern, at + 1)) {
      const std::size_t begin = at + kPattern.size();
      const std::size_t end = text.find('"', begin);
      if (end == std::string::npos) break;
      const std::string_view pattern = std::string_view(text).substr(begin, end - begin);
      if (pattern.size() > 2 && pattern.substr(0, 2) == "*." &&
          pattern.find_first_of("*?[", 2) == std::string_view::npos)
        return std::string(pattern.substr(2));
    }
    return {};
  }
  return {};
}

std::string MediaTypeOf(std::string_view name, std::string_view head) {
  return Database::Desktop().TypeOf(name, head);
}

std::string MediaTypeOfFile(const std::string& path) {
  return Database::Desktop().TypeOfFile(path);
}

std::string MediaTypeSuffix(std::string_view type) {
  return Database::Desktop().SuffixOf(type);
}

namespace {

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

bool IsMediaType(std::string_view text) {
  if (!TakeToken(text) || !TakeCharacter(text, '/') || !TakeToken(text)) return false;
  while (!text.empty()) {
    if (!TakeCharacter(text, ';') || !TakeToken(text) || !TakeCharacter(text, '=') ||
        !TakeToken(text))
      return false;
  }
  return true;
}

} // namespace kestravo::mime
