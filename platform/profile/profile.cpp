#include "platform/profile/profile.h"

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

// The most a profile may hold to be read: many times any record the program stores, and little
// enough to read into memory whole, as the INI parser does.
constexpr off_t kProfileMost = 1 << 20;

// 0 when what stands at file (links followed, as the parser follows them) may be read as a
// profile, or nothing stands there yet; otherwise why not: a directory, anything else that is no
// regular file (a FIFO would keep the reader waiting for a writer, a device may never end), or a
// file too large for one.
int UnfitProfile(const QString& file) {
  struct stat info;
  if (stat(QFile::encodeName(file).constData(), &info) != 0) return 0;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return EINVAL;
  return info.st_size > kProfileMost ? EFBIG : 0;
}

// An application name and a key: an INI group and a key inside it.
QString ValueKey(const char* application, const char* key) {
  return QString::fromUtf8(application) + u'/' + QString::fromUtf8(key);
}

// An absolute path from the environment. An unset, empty or relative value gives nothing: a
// relative configuration directory would depend on wherever the program was started.
std::optional<QString> AbsolutePathFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return QFile::decodeName(value);
}

// The configuration home ($XDG_CONFIG_HOME, else ~/.config), or nothing when neither
// XDG_CONFIG_HOME nor HOME names one.
std::optional<QString> ConfigurationHome() {
  if (auto config = AbsolutePathFromEnvironment("XDG_CONFIG_HOME")) return QDir::cleanPath(*config);
  if (auto home = AbsolutePathFromEnvironment("HOME"))
    return QDir::cleanPath(*home + QStringLiteral("/.config"));
  return std::nullopt;
}

// A link that no other user can have made: the user's own, or root's.
bool LinkOwnerIsTrusted(const struct stat& link) {
  return link.st_uid == geteuid() || link.st_uid == 0;
}

// Whether the folder at path is one that only the user controls: the user's own, and writable by
// no group and no other user, reached through no link that another user owns. Another user who
// could write there could swap the profile for a link to a file of the user's, which the next
// save would replace. False with errno: EPERM for a folder of the wrong owner or mode.
bool IsPrivateFolder(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info;
  if (lstat(name.constData(), &info) != 0) return false;
  if (S_ISLNK(info.st_mode) && !LinkOwnerIsTrusted(info)) {
    errno = EPERM;
    return false;
  }
  if (stat(name.constData(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  if (info.st_uid != geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    errno = EPERM;
    return false;
  }
  return true;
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

// Why the profile at path cannot be replaced with a file of about size bytes, 0 when it can: asked
// of the system the way QSettings writes the profile, by a new file in the same folder that is
// filled and flushed, and removed again.
int ReplaceFailureReason(const QString& path, qint64 size) {
  const QByteArray file = QFile::encodeName(path);
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  // Saving replaces the file a link points to; a link that another user made is not followed.
  struct stat link;
  if (lstat(file.constData(), &link) == 0 && S_ISLNK(link.st_mode) && !LinkOwnerIsTrusted(link))
    return EPERM;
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

TProfile::TOpened TProfile::Open(const char* fileName, std::unique_ptr<TProfile>& profile,
                                 std::string& path, int& error) {
  const std::optional<QString> home = ConfigurationHome();
  if (!home) {
    error = ENOENT;
    return TOpened::NoFolder;
  }
  const QString directory = QDir::cleanPath(*home + QStringLiteral("/kestravo"));
  const QString file = QDir(directory).filePath(QFile::decodeName(fileName));
  path = QFile::encodeName(file).toStdString();
  // The XDG base directory rules ask for a configuration directory that only its user can
  // enter; the program's own folder inside it is made the same way. A folder that another user
  // owns or may write is not used at all, for reading or for writing.
  if (!MakeDirectories(*home) || !IsPrivateFolder(*home) || !MakeDirectories(directory) ||
      !IsPrivateFolder(directory)) {
    error = errno;
    return TOpened::NoFolder;
  }
  if (const int unfit = UnfitProfile(file); unfit != 0) {
    profile.reset();
    error = unfit;
    return TOpened::Unreadable;
  }
  auto settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
  // QSettings parses the sections of an INI file lazily; asking for every key parses them all
  // now, so that a damaged file is found here and not halfway through a read or write.
  settings->allKeys();
  if (settings->status() == QSettings::FormatError) {
    // A damaged profile is still read as far as it goes, and the next write replaces it with a
    // sound one. QSettings keeps an object's first error for its whole life, which would hide
    // the result of that write; a second object shares the parse already made and starts clean.
    settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
  }
  if (settings->status() != QSettings::NoError) {
    profile.reset();
    const QByteArray name = QFile::encodeName(file);
    error = QFileInfo(file).isDir() ? EISDIR : access(name.constData(), R_OK) != 0 ? errno : EIO;
    return TOpened::Unreadable;
  }
  profile.reset(new TProfile(std::move(settings)));
  return TOpened::Open;
}

TProfile::TProfile(std::unique_ptr<QSettings> settings) : Settings(std::move(settings)) {}

TProfile::~TProfile() = default;

bool TProfile::Query(const char* application, const char* key, void* buffer,
                     std::size_t size) const {
  const QVariant value = Settings->value(ValueKey(application, key));
  if (value.typeId() != QMetaType::QByteArray) return false;
  const QByteArray bytes = value.toByteArray();
  if (bytes.size() != static_cast<qsizetype>(size)) return false;
  std::memcpy(buffer, bytes.constData(), size);
  return true;
}

int TProfile::Write(const char* application, const char* key, const void* data, std::size_t size) {
  const QString path = Settings->fileName();
  // QSettings keeps a value that it could not write in a memory of the file that every later
  // QSettings object of that file shares: the next read would find the refused value, every
  // later open would try to write it again and fail, and a later write would store it after all.
  // So the profile is written only once the system has shown that it can be replaced.
  int reason = Settings->isWritable()
                   ? ReplaceFailureReason(path, QFileInfo(path).size() + 2 * qint64(size))
                   : ReplaceFailureReason(path, 0);
  if (!Settings->isWritable() && reason == 0) reason = EACCES;
  if (reason != 0) return reason;
  Settings->setValue(ValueKey(application, key),
                     QByteArray(static_cast<const char*>(data), qsizetype(size)));
  return 0;
}

bool TProfile::Close() {
  // QSettings writes through a save file renamed over the profile, under a lock file that
  // makes writers of other processes wait their turn, so a reader always finds one whole file.
  Settings->sync();
  return Settings->status() == QSettings::NoError;
}
