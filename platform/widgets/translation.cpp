/*
 * Holds the process's two translation catalogs, the program's and Qt's, behind one lock. Loading
 * and installing are separate steps: catalogs can be read before the application object exists,
 * and a later LoadTranslations call then installs them without loading again. TranslatedText asks
 * the program's catalog directly, so it works in either state, and falls back to the source text.
 */
#include "platform/widgets/translation.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <mutex>

#ifndef KESTRAVO_TRANSLATIONS_DIR
#error "KESTRAVO_TRANSLATIONS_DIR must name where the program's catalogs are installed, from the prefix"
#endif

namespace {

constexpr char kCatalog[] = "kestravo";

struct Catalogs {
  std::mutex Lock; // guards the pointers; a loaded translator is only read
  std::unique_ptr<QTranslator> Program;
  std::unique_ptr<QTranslator> Qt;
  bool Loaded = false;
  bool Installed = false;
};

Catalogs& TheCatalogs() {
  static Catalogs catalogs;
  return catalogs;
}

std::unique_ptr<QTranslator> LoadCatalog(const QString& name, const QStringList& folders) {
  auto translator = std::make_unique<QTranslator>();
  for (const QString& folder : folders) {
    // Folders are tried in order and the first that has a fitting catalog wins; with none, the
    // result is null and texts stay as written.
    if (!folder.isEmpty() && translator->load(QLocale(), name, QStringLiteral("_"), folder))
      return translator;
  }
  return nullptr;
}

void Install(Catalogs& catalogs) {
  // Without an application Installed stays false, so that a later call can still do the work.
  if (catalogs.Installed || !QCoreApplication::instance()) return;
  // Qt searches the translator installed last first, so the program's texts take precedence over
  // Qt's.
  if (catalogs.Qt) QCoreApplication::installTranslator(catalogs.Qt.get());
  if (catalogs.Program) QCoreApplication::installTranslator(catalogs.Program.get());
  catalogs.Installed = true;
}

} // namespace

namespace {

// The executable's folder from the system, since the application may not have started yet.
QString ExecutableFolder() {
  const QFileInfo executable(QStringLiteral("/proc/self/exe"));
  // The link's target is the real executable, even when it was started through a symbolic link.
  return QFileInfo(executable.symLinkTarget()).absolutePath();
}

} // namespace

// Installed, the executable is in <prefix>/bin and the catalogs under <prefix>/share, which holds
// for a package and for an install under any prefix alike.
QString InstalledTranslationsFolder() {
  // From /usr/bin the ".." leads to /usr, and cleanPath removes the detour from the text of the
  // path.
  return QDir::cleanPath(ExecutableFolder() + QStringLiteral("/../" KESTRAVO_TRANSLATIONS_DIR));
}

QString BuildTranslationsFolder() {
  return ExecutableFolder() + QStringLiteral("/translations");
}

void LoadTranslations() {
  Catalogs& catalogs = TheCatalogs();
  std::lock_guard lock(catalogs.Lock);
  if (!catalogs.Loaded) {
    // Set before the attempt, so a missing catalog is not searched for again on each call.
    catalogs.Loaded = true;
    catalogs.Program = LoadCatalog(QString::fromLatin1(kCatalog),
                                   {BuildTranslationsFolder(), InstalledTranslationsFolder()});
    catalogs.Qt =
        LoadCatalog(QStringLiteral("qtbase"), {QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
  }
  Install(catalogs);
}

bool UseProgramCatalog(const QString& file) {
  Catalogs& catalogs = TheCatalogs();
  std::lock_guard lock(catalogs.Lock);
  // Keeps a later LoadTranslations from replacing this choice with the session's catalogs.
  catalogs.Loaded = true;
  if (catalogs.Program && QCoreApplication::instance())
    QCoreApplication::removeTranslator(catalogs.Program.get());
  if (catalogs.Qt && QCoreApplication::instance())
    QCoreApplication::removeTranslator(catalogs.Qt.get());
  catalogs.Program.reset();
  catalogs.Qt.reset();
  catalogs.Installed = false;
  bool loaded = true;
  if (!file.isEmpty()) {
    auto translator = std::make_unique<QTranslator>();
    // When this fails the former catalogs are already gone, and texts appear in their source form.
    loaded = translator->load(file);
    if (loaded) catalogs.Program = std::move(translator);
  }
  Install(catalogs);
  return loaded;
}

QString TranslatedText(const char* context, const char* source) {
  if (!source) return {};
  Catalogs& catalogs = TheCatalogs();
  {
    std::lock_guard lock(catalogs.Lock);
    if (catalogs.Program) {
      const QString found = catalogs.Program->translate(context, source);
      // A null string means the catalog lacks the text.
      if (!found.isNull()) return found;
    }
  }
  return QString::fromUtf8(source);
}

std::string Translate(const char* context, const char* source) {
  return TranslatedText(context, source).toStdString();
}

std::string LocaleDateText(int year, unsigned month, unsigned day) {
  const QLocale locale = QLocale::system();
  if (locale.language() == QLocale::C || locale.language() == QLocale::English) return {};
  const QDate date(year, static_cast<int>(month), static_cast<int>(day));
  // Catches dates that do not exist, such as 30 February.
  if (!date.isValid()) return {};
  // A form such as "dd.MM.yy" becomes "dd.MM.yyyy"; one that already has "yyyy" must be left
  // alone, or each "yy" in it would be doubled.
  QString format = locale.dateFormat(QLocale::ShortFormat);
  // Some short forms give the year in two digits ("19.12.26"): the whole year reads better.
  if (!format.contains(QStringLiteral("yyyy")))
    format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  return locale.toString(date, format).toStdString();
}
