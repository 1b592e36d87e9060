#include "settings/settings_profile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// Application "KESTRAVO", key "DEFAULT": an INI group and a key inside it.
constexpr char kValueKey[] = "KESTRAVO/DEFAULT";

// The XDG base directory rules ask for a configuration directory that only its user can
// enter; the program's own folder inside it is made the same way.
constexpr QFile::Permissions kPrivateDirectory =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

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

// Makes path and each missing folder above it. False when something other than a folder stands
// in the way, or a folder cannot be made.
bool MakeDirectories(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) return true;
  if (info.exists() || info.isSymLink()) return false;
  const QString parent = info.absolutePath();
  if (parent != path && !MakeDirectories(parent)) return false;
  // Another process may make the same folder at the same moment; that is as good.
  return QDir().mkdir(path, kPrivateDirectory) || QFileInfo(path).isDir();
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

} // namespace

SettingsProfile::SettingsProfile(const char* fileName) {
  SetField(FileName, fileName != nullptr ? std::string_view(fileName) : std::string_view());
}

SettingsProfile::~SettingsProfile() = default;

int SettingsProfile::Open() {
  const std::optional<QString> directory = ProfileDirectory();
  if (!directory || !MakeDirectories(*directory)) return -1;
  const QString path = QDir(*directory).filePath(QFile::decodeName(FileName));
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
  // Our writer always terminates each field; a value that does not is not our record.
  if (!FieldIsTerminated(stored.Extension) || !FieldIsTerminated(stored.Base64Dir) ||
      !FieldIsTerminated(stored.BinaryDir))
    return 1;
  record = FieldsOnly(stored);
  return 0;
}

int SettingsProfile::WriteSettings(const B64Settings& record) {
  Open();
  if (!Handle) return -1;
  // A profile that cannot be replaced is left as it is, and so is this process's view of it:
  // QSettings would keep a refused value pending in memory and show it to the next reader.
  if (!Handle->isWritable()) {
    Close();
    return 1;
  }
  const B64Settings clean = FieldsOnly(record);
  Handle->setValue(QLatin1StringView(kValueKey),
                   QByteArray(reinterpret_cast<const char*>(&clean), sizeof clean));
  // The file is written when the profile is closed, so only the close can tell whether it was.
  // FIXME: a write that fails after the check above (a full disk) still leaves the value pending
  // in QSettings' memory of the file, where this process's next read finds it.
  return Close() != 0 ? 0 : 1;
}
