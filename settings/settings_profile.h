// Reads and writes the settings record in the user's private profile file, through the profile
// operations of the platform layer (platform/profile/profile.h): an INI file in
// $XDG_CONFIG_HOME/kestravo (else ~/.config/kestravo). One object per read or write,
// built on the caller's stack; every operation opens and closes the file itself, so a value
// written by one part of the program is seen by the next reader. Failures are return codes and
// are silent. Meant for the message thread; it needs no QCoreApplication. It offers no defaults:
// a caller that gets a non-zero result uses its own fallback values.
#pragma once

#include "settings/b64settings.h"

#include <memory>
#include <string>

class TProfile;

// The program's profile file.
inline constexpr char kProfileName[] = "KESTRAVO.INI";

class SettingsProfile {
public:
  // The program passes kProfileName; the name is taken inside the configuration directory.
  explicit SettingsProfile(const char* fileName);
  ~SettingsProfile();

  SettingsProfile(const SettingsProfile&) = delete;
  SettingsProfile& operator=(const SettingsProfile&) = delete;

  // What a read gives: the stored value; an open profile without a usable value (none stored,
  // another size than the record); or no profile (no configuration directory can be found or
  // made, or the file cannot be opened or read).
  enum class TRead { Read, NoValue, NoProfile };
  // What a write gives: written; refused, the file not replaced (the stored value is then
  // unchanged, for this process too, and Error() tells why); or no profile, as for a read.
  enum class TWrite { Written, Refused, NoProfile };

  // Fills the record from the profile. A field stored without its terminator is read up to its
  // width, cut as SetField cuts a text that does not fit. The record is cleared first, so on any
  // failure it holds three empty fields, never bytes of the file.
  TRead Read(B64Settings& record);

  // Stores the record as the value. Only the text of each field is stored; whatever followed a
  // terminator in the caller's record is written as zeros.
  TWrite Write(const B64Settings& record);

  // The same operations with the profile's return codes, for callers that keep to them.
  // Open: 0 when the profile is open; -1 when no configuration directory can be found or made;
  // -2 when the file cannot be opened or read (a folder in its place, no permission). A damaged
  // profile opens: a read takes only a whole value from it, and the next write replaces it with
  // a sound one.
  int Open();
  // Close: writes what was changed, replacing the file whole. Non-zero when that succeeded (or
  // nothing needed writing), 0 when it failed or nothing was open.
  int Close();
  // ReadSettings: Read as 0 (Read), 1 (NoValue) or -1 (NoProfile).
  int ReadSettings(B64Settings& record);
  // WriteSettings: Write as 0 (Written), 1 (Refused) or -1 (NoProfile).
  int WriteSettings(const B64Settings& record);

  // The profile file's path, once Open has found where it belongs (even when it then failed);
  // empty before, and when no configuration directory is named at all.
  const std::string& FilePath() const { return Path; }

  // Why the latest Open, or the write or read it was part of, failed: an errno value (ENOENT when
  // no configuration directory is named at all), 0 after a write that succeeded.
  int Error() const { return LastError; }

private:
  bool OpenProfile();  // true when the profile is open; Handle is then set
  bool CloseProfile(); // true when what was changed is written, or nothing needed writing

  std::unique_ptr<TProfile> Handle; // the open profile; empty while closed
  char FileName[100];
  std::string Path;
  int LastError = 0;
};
