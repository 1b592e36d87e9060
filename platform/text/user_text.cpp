#include "platform/text/user_text.h"

#include <libintl.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <clocale>
#include <string>
#include <sys/stat.h>

#ifndef KESTRAVO_LOCALE_DIR
#error "KESTRAVO_LOCALE_DIR must name where the tools' catalogs are installed, from the prefix"
#endif

namespace kestravo {
namespace {

constexpr char kDomain[] = "kestravo";

// gettext keeps a text's context before it, parted by an EOT, as xgettext writes it.
std::string Gettext(const char* context, const char* source) {
  const std::string key = std::string(context) + '\004' + source;
  const char* found = dgettext(kDomain, key.c_str());
  // An untranslated text comes back as the very key that was asked for.
  return found == key.c_str() ? std::string(source) : std::string(found);
}

std::atomic<TextCatalog> gCatalog{&Gettext};

// The folder of the running executable, empty when it cannot be told.
std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string executable(path, static_cast<std::size_t>(length));
  return executable.substr(0, executable.rfind('/'));
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

// Installed, the executable is in <prefix>/bin and the catalogs in <prefix>/share/locale, which
// holds for a package and for an install under any prefix alike.
void OpenToolCatalog() {
  std::setlocale(LC_MESSAGES, "");
  const std::string folder = ExecutableFolder();
  const std::string beside = folder + "/locale";
  const std::string installed = folder + "/../" KESTRAVO_LOCALE_DIR;
  bindtextdomain(kDomain, IsFolder(beside) ? beside.c_str() : installed.c_str());
}

void SetTextCatalog(TextCatalog catalog) {
  gCatalog.store(catalog ? catalog : &Gettext);
}

std::string UserText(const char* context, const char* source) {
  return gCatalog.load()(context, source);
}

std::string FillIn(std::string_view text, std::initializer_list<std::string_view> arguments) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '%' && at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9') {
      const std::size_t index = static_cast<std::size_t>(text[at + 1] - '1');
      if (index < arguments.size()) {
        result += arguments.begin()[index];
        ++at;
        continue;
      }
    }
    result += c;
  }
  return result;
}

} // namespace kestravo
