// TProfile: the profile operations. A private profile file of the user's, found by name in the
// program's configuration folder ($XDG_CONFIG_HOME/kestravo, else ~/.config/kestravo, made open to
// its user only), holding binary values under an application name and a key. The file is an INI
// file kept with QSettings (QtCore; no QCoreApplication needed). Values written reach the file
// when the profile closes, which replaces the file whole. Failures give the system's reason, an
// errno value. Meant for one thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class QSettings;

class TProfile {
public:
  enum class TOpened {
    Open,
    NoFolder,   // no configuration folder is named, or it cannot be made
    Unreadable, // the file cannot be opened or read (a folder in its place, no permission)
  };

  // Opens the profile file `fileName`, making the folder when it is missing. `path` gets the
  // file's path once its folder is known (even when the open then fails); `error` the reason of
  // a failure, ENOENT when no folder is named at all. On Unreadable `profile` is emptied; on
  // NoFolder it is left as it was. A damaged file opens: a query takes only a whole value from
  // it, and the next write replaces it with a sound one.
  static TOpened Open(const char* fileName, std::unique_ptr<TProfile>& profile, std::string& path,
                      int& error);

  ~TProfile();
  TProfile(const TProfile&) = delete;
  TProfile& operator=(const TProfile&) = delete;

  // Copies the binary value of `application` and `key` into `buffer` when one of exactly `size`
  // bytes is stored; false when there is none, or it is not binary or of another size.
  bool Query(const char* application, const char* key, void* buffer, std::size_t size) const;

  // Stores a binary value, to be written when the profile closes: 0, or why the file cannot be
  // replaced, in which case nothing is stored, for this process either.
  int Write(const char* application, const char* key, const void* data, std::size_t size);

  // Writes what was changed, replacing the file whole. True when that succeeded or nothing
  // needed writing. The profile is of no further use.
  bool Close();

private:
  explicit TProfile(std::unique_ptr<QSettings> settings);

  std::unique_ptr<QSettings> Settings;
};
