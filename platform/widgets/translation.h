// The desktop program's texts in the session's language: the program's catalog
// kestravo_<language>.qm, and Qt's own qtbase_<language>.qm, so that Qt's dialogs and standard
// buttons speak the same language. The program's catalog is looked for in a "translations"
// folder beside the executable (a build tree), then where it is installed.
//
// A text is written in English where it is used, with its context: TranslatedText(context,
// text) in this layer, QT_TRANSLATE_NOOP in the templates, whose context the template names.
#pragma once

#include <QString>

#include <string>

// Loads the catalogs of the session's language once, and installs them in the running
// application when there is one (calling it again after the application has started installs
// them). Until then Translate still reads them, for what is printed before any window.
void LoadTranslations();

// Replaces the program's catalog with the one in `file`, leaving Qt's own out (for tests); an
// empty name goes back to none. False when the file does not load.
bool UseProgramCatalog(const QString& file);

// The text in the session's language, or the source itself when the catalog has none. Safe
// from any thread.
QString TranslatedText(const char* context, const char* source);

// The same as the program's 8-bit text: what the desktop program hands to the core as its
// catalog, so that the code above this layer translates through the core's UserText.
std::string Translate(const char* context, const char* source);

// A calendar date in the session's own short form (LC_TIME's, with the whole year), e.g.
// "19.12.2026" in German; empty where the session speaks English or no language at all, whose
// texts keep the program's own form.
std::string LocaleDateText(int year, unsigned month, unsigned day);

// The folder of the installed catalogs (share/kestravo/translations of the executable's
// prefix), and the one in a build tree, beside the executable.
QString InstalledTranslationsFolder();
QString BuildTranslationsFolder();
