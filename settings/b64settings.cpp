/*
 * Turns stored settings text into usable values: an extension list into file patterns, and a
 * leading "~" into the home folder, which ExpandHome asks of HomeFolder on each such call.
 */
#include "settings/b64settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

std::vector<std::string> Base64Patterns(std::string_view stored) {
  constexpr std::string_view kSeparators = "; \t";
  std::vector<std::string> patterns;
  std::size_t at = 0;
  while ((at = stored.find_first_not_of(kSeparators, at)) != std::string_view::npos) {
    std::size_t end = stored.find_first_of(kSeparators, at);
    if (end == std::string_view::npos) end = stored.size();
    const std::string_view one = stored.substr(at, end - at);
    // Moves on before the lone "." is skipped below; otherwise the loop would find it again
    // forever.
    at = end;
    std::string pattern;
    if (one.find_first_of("*?[") == std::string_view::npos) {
      // A bare extension: ".b64" or "b64". A lone "." names nothing.
      if (one == ".") continue;
      if (one.front() == '.')
        pattern = "*";
      else if (one.find('.') == std::string_view::npos)
        pattern = "*.";
    }
    pattern.append(one);
    patterns.push_back(std::move(pattern));
  }
  return patterns;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr)
    return user->pw_dir;
  return "/";
}

std::string ExpandHome(std::string_view directory) {
  if (directory == "~" || directory.starts_with("~/")) {
    std::string home = HomeFolder();
    // A home of "/home/u/" would otherwise turn "~/x" into "/home/u//x".
    if (home.size() > 1 && home.back() == '/') home.pop_back();
    // With home "/", "~/x" gives "/x" instead of "//x"; a plain "~" falls through and gives "/".
    if (home == "/" && directory.size() > 1) return std::string(directory.substr(1));
    return home + std::string(directory.substr(1));
  }
  return std::string(directory);
}
