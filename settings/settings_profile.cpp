#include "settings/settings_profile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Application "KESTRAVO", key "DEFAULT": an INI group and a key inside it.
constexpr char kValueKey[] = "KESTRAVO/DEFAULT";

// An absolute path from the environment. An unset, empty or relative value gives nothing: a
// relative configuration directory would depend on wherever the program was started.
std::optional<QString> AbsolutePathFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return QFile::decodeName(value);
}

// The folder that holds the profile, or nothing when neither XDG_CONFIG_HOME nor HOME names one.
std::optional<QString> ProfileDirectory() {
  if (auto config = AbsolutePathFromEnvironment("XDG_CONFIG_HOME"))
    return QDir::cleanPath(*config + QStringLiteral("/kestravo"));
  if (auto home = AbsolutePathFromEnvironment("HOME"))
    return QDir::cleanPath(*home + QStringLiteral("/.config/kestravo"));
  return std::nullopt;
}

// Makes path and each missing folder above it. False with errno when something other than a
// folder stands in the way (ENOTDIR), or a folder cannot be made.
bool MakeDirectories(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) return true;
  if (info.exists() || info.isSymLink()) {
    errno = ENOTDIR;
    return false;
  }
  const QString parent = info.absolutePath();
  if (parent != path && !MakeDirectories(parent)) return false;
  // Another process may make the same folder at the same moment; that is as good.
  if (mkdir(QFile::encodeName(path).constData(), 0700) == 0 || errno == EEXIST) return true;
  return false;
}

// The record with each field's text and zeros after it; a field that lacks its terminator is cut
// to fit, as SetField cuts any text.
B64Settings FieldsOnly(const B64Settings& record) {
  B64Settings clean;
  SetField(clean.Extension, FieldText(record.Extension));
  SetField(clean.Base64Dir, FieldText(record.Base64Dir));
  SetField(clean.BinaryDir, FieldText(record.BinaryDir));
  return clean;
}

// Why the profile at path cannot be replaced with a file of about size bytes, 0 when it can: asked
// of the system the way QSettings writes the profile, by a new file in the same folder that is
// filled and flushed, and removed again.
int ReplaceFailureReason(const QString& path, qint64 size) {
  const QByteArray file = QFile::encodeName(path);
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  if (access(file.constData(), F_OK) == 0 && access(file.constData(), W_OK) != 0) return errno;
  if (access(folder.constData(), W_OK) != 0) return errno;
  QByteArray probe = folder + "/.kestravo-probe-XXXXXX";
  const int fd = mkstemp(probe.data());
  if (fd < 0) return errno;
  int reason = 0;
  const std::vector<char> zeros(static_cast<size_t>(std::max<qint64>(size, 1)) + 4096, '\0');
  size_t written = 0;
  while (written < zeros.size()) {
    const ssize_t n = write(fd, zeros.data() + written, zeros.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      reason = n < 0 ? errno : ENOSPC;
      break;
    }
    written += static_cast<size_t>(n);
  }
  if (written == zeros.size() && fsync(fd) != 0) reason = errno;
  close(fd);
  unlink(probe.constData());
  return reason;
}

} // namespace

SettingsProfile::SettingsProfile(const char* fileName) {
  SetField(FileName, fileName != nullptr ? std::string_view(fileName) : std::string_view());
}

SettingsProfile::~SettingsProfile() = default;

int SettingsProfile::Open() {
  const std::optional<QString> directory = ProfileDirectory();
  if (!directory) {
    LastError = ENOENT;
    return -1;
  }
  const QString path = QDir(*directory).filePath(QFile::decodeName(FileName));
  Path = QFile::encodeName(path).toStdString();
  // The XDG base directory rules ask for a configuration directory that only its user can
  // enter; the program's own folder inside it is made the same way.
  if (!MakeDirectories(*directory)) {
    LastError = errno;
    return -1;
  }
  auto profile = std::make_unique<QSettings>(path, QSettings::IniFormat);
  // QSettings parses the sections of an INI file lazily; asking for every key parses them all
  // now, so that a damaged file is found here and not halfway through a read or write.
  profile->allKeys();
  if (profile->status() == QSettings::FormatError) {
    // A damaged profile is still read as far as it goes, and the next write replaces it with a
    // sound one. QSettings keeps an object's first error for its whole life, which would hide
    // the result of that write; a second object shares the parse already made and starts clean.
    profile = std::make_unique<QSettings>(path, QSettings::IniFormat);
  }
  if (profile->status() != QSettings::NoError) {
    Handle.reset();
    const QByteArray file = QFile::encodeName(path);
    LastError = QFileInfo(path).isDir()               ? EISDIR
                : access(file.constData(), R_OK) != 0 ? errno
                                                      : EIO;
    return -2;
  }
  Handle = std::move(profile);
  return 0;
}

int SettingsProfile::Close() {
  if (!Handle) return 0;
  // QSettings writes through a save file renamed over the profile, under a lock file that
  // makes writers of other processes wait their turn, so a reader always finds one whole file.
  Handle->sync();
  const bool ok = Handle->status() == QSettings::NoError;
  Handle.reset();
  return ok ? 1 : 0;
}

int SettingsProfile::ReadSettings(B64Settings& record) {
  record = B64Settings{};
  Open();
  if (!Handle) return -1;
  const QVariant value = Handle->value(QLatin1StringView(kValueKey));
  Close();
  if (value.typeId() != QMetaType::QByteArray) return 1;
  const QByteArray bytes = value.toByteArray();
  if (bytes.size() != static_cast<qsizetype>(sizeof(B64Settings))) return 1;
  B64Settings stored;
  std::memcpy(&stored, bytes.constData(), sizeof stored);
  // A field that another writer filled to its width, leaving no room for the terminator, is
  // read as far as the record holds it.
  record = FieldsOnly(stored);
  return 0;
}

int SettingsProfile::WriteSettings(const B64Settings& record) {
  LastError = 0;
  Open();
  if (!Handle) return -1;
  const QString path = Handle->fileName();
  const B64Settings clean = FieldsOnly(record);
  // QSettings keeps a value that it could not write in a memory of the file that every later
  // QSettings object of that file shares: the next read would find the refused value, every
  // later open would try to write it again and fail, and a later write would store it after all.
  // So the profile is written only once the system has shown that it can be replaced.
  LastError = Handle->isWritable()
                  ? ReplaceFailureReason(path, QFileInfo(path).size() + 2 * qint64{sizeof clean})
                  : ReplaceFailureReason(path, 0);
  if (!Handle->isWritable() && LastError == 0) LastError = EACCES;
  if (LastError != 0) {
    Close();
    return 1;
  }
  Handle->setValue(QLatin1StringView(kValueKey),
                   QByteArray(reinterpret_cast<const char*>(&clean), sizeof clean));
  // The file is written when the profile is closed, so only the close can tell whether it was.
  // A file system that fills up between the check and now is the one case left in which the
  // refused value stays pending in QSettings' memory.
  if (Close() != 0) return 0;
  LastError = EIO;
  return 1;
}
