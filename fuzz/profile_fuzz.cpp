// Reading a profile file of any bytes through SettingsProfile, as a damaged or foreign
// KESTRAVO.INI would be met: the read finds a record whose every field ends inside its width, or
// it finds none and leaves the record empty; it never fails to open the profile, and the next
// write replaces whatever was there with a record that reads back the same. The input is either
// the file's bytes, or a value of any size and bytes stored under the record's own key.
#include "settings/settings_profile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path gDirectory; // the program's folder in the configuration home
time_t gStamp = 0;   // the time given to the file of the latest input

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

bool SameBytes(const B64Settings& a, const B64Settings& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Each field holds its text and zeros after it, as every record a read gives must.
template <std::size_t N> bool Clean(const char (&field)[N]) {
  const std::size_t length = FieldText(field).size();
  if (length == N) return false;
  for (std::size_t i = length; i < N; ++i)
    if (field[i] != 0) return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // In memory where there is /dev/shm: every write of the profile is flushed to its disk.
  const std::string base =
      fs::is_directory("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string();
  std::string pattern = base + "/kestravo-profile-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a configuration home");
  setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
  gDirectory = fs::path(pattern) / "kestravo";
  fs::create_directories(gDirectory);
  // The configuration home goes when the fuzzer ends.
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(gDirectory.parent_path(), ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path path = gDirectory / kProfileName;
  FuzzedDataProvider provider(data, size);
  if (provider.ConsumeBool()) {
    const std::string bytes = provider.ConsumeRemainingBytesAsString();
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  } else {
    const std::string value = provider.ConsumeRemainingBytesAsString();
    QSettings settings(QString::fromStdString(path.string()), QSettings::IniFormat);
    settings.setValue("KESTRAVO/DEFAULT", QByteArray(value.data(), qsizetype(value.size())));
    settings.sync();
  }

  // The profile layer keeps what it parsed of a file while the file's size and time stay the
  // same; a time of its own for every input makes each one read afresh.
  const timespec stamp[2] = {{0, 0}, {++gStamp, 0}};
  utimensat(AT_FDCWD, path.c_str(), stamp, 0);

  B64Settings read;
  std::memset(static_cast<void*>(&read), 0x5a, sizeof read);
  const int result = SettingsProfile(kProfileName).ReadSettings(read);
  if (result != 0 && result != 1) Fail("a profile of this content cannot be opened");
  if (result == 0 && !(Clean(read.Extension) && Clean(read.Base64Dir) && Clean(read.BinaryDir)))
    Fail("a field read is not terminated inside its width, or has bytes after its text");
  if (result == 1 && !SameBytes(read, B64Settings{}))
    Fail("a failed read left bytes in the record");

  // The next write replaces what was there, and reads back the same.
  B64Settings written = read;
  if (result != 0) SetField(written.Base64Dir, "/home/a/base64");
  if (SettingsProfile(kProfileName).WriteSettings(written) != 0)
    Fail("the profile cannot be written over");
  B64Settings again;
  if (SettingsProfile(kProfileName).ReadSettings(again) != 0 || !SameBytes(again, written))
    Fail("the written record does not read back the same");

  std::error_code ignored;
  fs::remove(path, ignored);
  return 0;
}
