#include "settings/settings_profile.h"

#include "platform/profile/profile.h"

#include <cerrno>

namespace {

// The value's place in the profile.
constexpr char kApplication[] = "KESTRAVO";
constexpr char kKey[] = "DEFAULT";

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

bool SettingsProfile::OpenProfile() {
  return TProfile::Open(FileName, Handle, Path, LastError) == TProfile::TOpened::Open;
}

bool SettingsProfile::CloseProfile() {
  if (!Handle) return false;
  const bool ok = Handle->Close();
  Handle.reset();
  return ok;
}

SettingsProfile::TRead SettingsProfile::Read(B64Settings& record) {
  record = B64Settings{};
  if (!OpenProfile()) return TRead::NoProfile;
  B64Settings stored;
  const bool read = Handle->Query(kApplication, kKey, &stored, sizeof stored);
  CloseProfile();
  if (!read) return TRead::NoValue;
  // A field that another writer filled to its width, leaving no room for the terminator, is
  // read as far as the record holds it.
  record = FieldsOnly(stored);
  return TRead::Read;
}

SettingsProfile::TWrite SettingsProfile::Write(const B64Settings& record) {
  LastError = 0;
  if (!OpenProfile()) return TWrite::NoProfile;
  const B64Settings clean = FieldsOnly(record);
  LastError = Handle->Write(kApplication, kKey, &clean, sizeof clean);
  if (LastError != 0) {
    CloseProfile();
    return TWrite::Refused;
  }
  // The file is written when the profile is closed, so only the close can tell whether it was.
  // A file system that fills up between the profile's check and now is the one case left in
  // which the refused value stays pending in the profile's memory of the file.
  if (CloseProfile()) return TWrite::Written;
  LastError = EIO;
  return TWrite::Refused;
}

int SettingsProfile::Open() {
  switch (TProfile::Open(FileName, Handle, Path, LastError)) {
  case TProfile::TOpened::Open:
    return 0;
  case TProfile::TOpened::NoFolder:
    return -1;
  case TProfile::TOpened::Unreadable:
    break;
  }
  return -2;
}

int SettingsProfile::Close() {
  return CloseProfile() ? 1 : 0;
}

int SettingsProfile::ReadSettings(B64Settings& record) {
  switch (Read(record)) {
  case TRead::Read:
    return 0;
  case TRead::NoValue:
    return 1;
  case TRead::NoProfile:
    break;
  }
  return -1;
}

int SettingsProfile::WriteSettings(const B64Settings& record) {
  switch (Write(record)) {
  case TWrite::Written:
    return 0;
  case TWrite::Refused:
    return 1;
  case TWrite::NoProfile:
    break;
  }
  return -1;
}
