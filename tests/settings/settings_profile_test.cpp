#include "settings/settings_profile.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QSettings>
#include <QString>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kProfileName[] = "KESTRAVO.INI";

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : Name(name) {
    if (const char* old = std::getenv(name)) Old = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (Old)
      setenv(Name, Old->c_str(), 1);
    else
      unsetenv(Name);
  }

private:
  const char* Name;
  std::optional<std::string> Old;
};

B64Settings MakeRecord(const std::string& extension, const std::string& base64Dir,
                       const std::string& binaryDir) {
  B64Settings record;
  SetField(record.Extension, extension);
  SetField(record.Base64Dir, base64Dir);
  SetField(record.BinaryDir, binaryDir);
  return record;
}

// Fills every byte, as a caller's record on the stack might be filled before it is used.
void Fill(B64Settings& record, char byte) {
  std::memset(static_cast<void*>(&record), byte, sizeof record);
}

bool IsAllZero(const B64Settings& record) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  for (std::size_t i = 0; i < sizeof record; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

bool SameBytes(const B64Settings& a, const B64Settings& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs body in a child process and gives its exit status, or -1 when it did not exit normally.
// The child leaves with _exit so that nothing of the test process is torn down twice.
int RunInChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SettingsProfileTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kestravo-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Root = pattern;
    Config.emplace("XDG_CONFIG_HOME", (Root / "config").c_str());
  }
  void TearDown() override {
    Config.reset();
    fs::permissions(Root, fs::perms::owner_all);
    fs::remove_all(Root);
  }

  fs::path ProfilePath() const { return Root / "config" / "kestravo" / kProfileName; }

  // Stores a value under the record's group and key as another program might.
  void StoreValue(const QVariant& value) const {
    QSettings settings(QString::fromStdString(ProfilePath().string()), QSettings::IniFormat);
    settings.setValue("KESTRAVO/DEFAULT", value);
    settings.sync();
    ASSERT_EQ(settings.status(), QSettings::NoError);
  }

  QByteArray StoredValue() const {
    QSettings settings(QString::fromStdString(ProfilePath().string()), QSettings::IniFormat);
    return settings.value("KESTRAVO/DEFAULT").toByteArray();
  }

  fs::path Root;
  std::optional<ScopedEnv> Config;
};

void ExpectSameFields(const B64Settings& actual, const B64Settings& expected) {
  EXPECT_EQ(FieldText(actual.Extension), FieldText(expected.Extension));
  EXPECT_EQ(FieldText(actual.Base64Dir), FieldText(expected.Base64Dir));
  EXPECT_EQ(FieldText(actual.BinaryDir), FieldText(expected.BinaryDir));
}

TEST_F(SettingsProfileTest, FirstRunFindsNoValue) {
  B64Settings record;
  Fill(record, 'Q');
  EXPECT_EQ(SettingsProfile(kProfileName).ReadSettings(record), 1);
  EXPECT_TRUE(IsAllZero(record));
}

TEST_F(SettingsProfileTest, WrittenRecordReadsBackUnchanged) {
  const std::string dir99 = "/" + std::string(98, 'd');
  const B64Settings cases[] = {
      MakeRecord("*.b64", "/home/user/mail", "/home/user/files"),
      MakeRecord("", "/srv/base64", "/srv/binary"), // empty extension, fields independent
      MakeRecord("*.b64", dir99, dir99),            // longest directories
      MakeRecord("*.abcdefghijkl", "", ""),         // longest extension, no directories
      MakeRecord("*.txt",
                 "/home/zo\xC3\xAB/\xC3\x9C"
                 "bertragung",
                 "/tmp/\xE9t\xE9"),                                       // 8-bit
      MakeRecord("*.[b]64", "/tmp/a=b;c\"d\\e #f", " /lead and trail/ "), // INI specials
  };
  for (const auto& written : cases) {
    SCOPED_TRACE(FieldText(written.Base64Dir));
    ASSERT_EQ(SettingsProfile(kProfileName).WriteSettings(written), 0);
    B64Settings read;
    ASSERT_EQ(SettingsProfile(kProfileName).ReadSettings(read), 0);
    ExpectSameFields(read, written);
    EXPECT_TRUE(SameBytes(read, written));
  }
  EXPECT_TRUE(fs::is_regular_file(ProfilePath()));
}

TEST_F(SettingsProfileTest, NinetyNineCharacterDirectoryKeepsItsTerminatorInTheLastByte) {
  const std::string dir99 = "/" + std::string(98, 'x');
  ASSERT_EQ(SettingsProfile(kProfileName).WriteSettings(MakeRecord("*.b64", dir99, dir99)), 0);
  B64Settings read;
  ASSERT_EQ(SettingsProfile(kProfileName).ReadSettings(read), 0);
  EXPECT_EQ(FieldText(read.Base64Dir), dir99);
  EXPECT_EQ(FieldText(read.BinaryDir), dir99);
  EXPECT_EQ(read.Base64Dir[99], 0);
  EXPECT_EQ(read.BinaryDir[99], 0);
}

TEST_F(SettingsProfileTest, BytesAfterTerminatorsAreNeitherStoredNorRead) {
  // Two records with the same texts and different leftovers after each terminator.
  auto withLeftovers = [](char filler) {
    B64Settings record;
    Fill(record, filler);
    std::memcpy(record.Extension, "*.b64", 6);
    std::memcpy(record.Base64Dir, "/in", 4);
    std::memcpy(record.BinaryDir, "/out", 5);
    return record;
  };
  const B64Settings expected = MakeRecord("*.b64", "/in", "/out");

  ASSERT_EQ(SettingsProfile(kProfileName).WriteSettings(withLeftovers('Q')), 0);
  const std::string firstFile = ReadFile(ProfilePath());
  const QByteArray stored = StoredValue();
  ASSERT_EQ(stored.size(), 215);
  EXPECT_EQ(std::memcmp(stored.constData(), &expected, sizeof expected), 0);

  ASSERT_EQ(SettingsProfile(kProfileName).WriteSettings(withLeftovers('R')), 0);
  EXPECT_EQ(ReadFile(ProfilePath()), firstFile);

  // A value written by another program with leftovers after the terminators.
  const B64Settings foreign = withLeftovers('S');
  StoreValue(QByteArray(reinterpret_cast<const char*>(&foreign), sizeof foreign));
  B64Settings read;
  ASSERT_EQ(SettingsProfile(kProfileName).ReadSettings(read), 0);
  EXPECT_TRUE(SameBytes(read, expected));
}

TEST_F(SettingsProfileTest, ValueOfAnotherSizeIsNotRead) {
  const B64Settings good = MakeRecord("*.b64", "/in", "/out");
  const QByteArray goodBytes(reinterpret_cast<const char*>(&good), sizeof good);
  for (int size : {0, 1, 15, 214, 216, 430, 4096}) {
    SCOPED_TRACE(size);
    QByteArray value = goodBytes.left(size);
    value.append(QByteArray(size - value.size(), 'A'));
    StoreValue(value);
    B64Settings read;
    Fill(read, 'Q');
    EXPECT_EQ(SettingsProfile(kProfileName).ReadSettings(read), 1);
    EXPECT_TRUE(IsAllZero(read));
  }
}

// A field that fills its whole width, with no terminator, is read as far as the record can hold
// it, cut as SetField cuts any text; the other fields are read as they are.
TEST_F(SettingsProfileTest, FieldWithoutTerminatorIsReadToItsWidth) {
  const struct {
    const char* name;
    std::string filling; // repeated over the whole field
  } fillings[] = {{"letters", "A"}, {"two-byte characters", "\xC3\xA9"}};
  for (const auto& filling : fillings) {
    for (std::size_t field : {0, 1, 2}) {
      SCOPED_TRACE(std::string(filling.name) + ", field " + std::to_string(field));
      B64Settings stored = MakeRecord("*.b64", "/in", "/out");
      char* fields[] = {stored.Extension, stored.Base64Dir, stored.BinaryDir};
      const std::size_t widths[] = {15, 100, 100};
      std::string full;
      while (full.size() < widths[field])
        full += filling.filling;
      full.resize(widths[field]);
      std::memcpy(fields[field], full.data(), widths[field]);
      StoreValue(QByteArray(reinterpret_cast<const char*>(&stored), sizeof stored));

      B64Settings expected = MakeRecord("*.b64", "/in", "/out");
      const std::string_view text = full;
      if (field == 0) SetField(expected.Extension, text);
      if (field == 1) SetField(expected.Base64Dir, text);
      if (field == 2) SetField(expected.BinaryDir, text);
      B64Settings read;
      EXPECT_EQ(SettingsProfile(kProfileName).ReadSettings(read), 0);
      EXPECT_TRUE(SameBytes(read, expected));
      const std::string_view kept = field == 0   ? FieldText(read.Extension)
                                    : field == 1 ? FieldText(read.Base64Dir)
                                                 : FieldText(read.BinaryDir);
      // Whole characters only, and no more of them lost than the last one's width.
      EXPECT_EQ(kept.size() % filling.filling.size(), 0u);
      EXPECT_GE(kept.size() + filling.filling.size() + 1, widths[field]);
      EXPECT_EQ(kept, text.substr(0, kept.size()));
    }
  }
  // All three at once: a value of the record's size that holds no zero byte at all.
  StoreValue(QByteArray(static_cast<int>(sizeof(B64Settings)), 'A'));
  B64Settings read;
  EXPECT_EQ(SettingsProfile(kProfileName).ReadSettings(read), 0);
  EXPECT_TRUE(SameBytes(
      read, MakeRecord(std::string(14, 'A'), std::string(99, 'A'), std::string(99, 'A'))));
}

TEST_F(SettingsProfileTest, GarbageProfileGivesNoFields) {
  std::mt19937 random(4);
  std::string noise(4096, '\0');
  for (char& c : noise)
    c = static_cast<char>(random());
  const std::string cases[] = {
      noise,
      "[KESTRAVO\nDEFAULT=@ByteArray(*.b64)\n", // section never closed
      "[KESTRAVO]\nDEFAULT\n",                  // key without a value
      "[KESTRAVO]\nDEFAULT=*.b64 /in /out\n",   // text, not bytes
      "[KESTRAVO]\nDEFAULT=" + std::string(215, 'A') + "\n",
      "[KESTRAVO]\nDEFAULT=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5)\n",
      "[KESTRAVO]\nDEFAULT=@ByteArray(\\0\\0\n",
      std::string("\xEF\xBB\xBF[KESTRAVO]\n\0\0\0=\n", 19),
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // A fresh name each time, so that no earlier parse of the same path can answer.
    const std::string name = "GARBAGE" + std::to_string(i) + ".INI";
    const fs::path path = ProfilePath().parent_path() / name;
    WriteFile(path, cases[i]);
    B64Settings read;
    Fill(read, 'Q');
    const int result = SettingsProfile(name.c_str()).ReadSettings(read);
    EXPECT_TRUE(result == 1 || result == -1) << result;
    EXPECT_TRUE(IsAllZero(read));
    EXPECT_EQ(ReadFile(path), cases[i]); // reading never rewrites the file
  }
}

// A profile far larger than any record the program writes (a sparse file of 4 GiB) is not read
// into memory, and nothing in the profile's place that is no regular file (a FIFO, which would
// keep a reader waiting for a writer; a device, which never ends) is read at all: the fields stay
// empty, the write says why, and the file is left as it is.
TEST_F(SettingsProfileTest, HugeProfileOrOneThatIsNoFileIsNeitherReadNorWritten) {
  const fs::path path = ProfilePath();
  fs::create_directories(path.parent_path());
  struct Case {
    const char* what;
    std::function<void()> make;
    int error;
  } cases[] = {
      {"4 GiB",
       [&] {
         WriteFile(path, "[KESTRAVO]\n");
         fs::resize_file(path, 4ull << 30);
       },
       EFBIG},
      {"FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, EINVAL},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); }, EINVAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path);
    c.make();
    B64Settings read;
    Fill(read, 'Q');
    SettingsProfile profile(kProfileName);
    EXPECT_EQ(profile.ReadSettings(read), -1);
    EXPECT_TRUE(IsAllZero(read));
    B64Settings written;
    Fill(written, 'W');
    EXPECT_EQ(profile.WriteSettings(written), -1);
    EXPECT_EQ(profile.Error(), c.error);
  }
  fs::remove(path);
}

TEST_F(SettingsProfileTest, ProfileThatCannotBeOpenedIsLeftAlone) {
  fs::create_directories(ProfilePath());
  EXPECT_EQ(SettingsProfile(kProfileName).Open(), -2);
  B64Settings record = MakeRecord("*.b64", "/in", "/out");
  EXPECT_EQ(SettingsProfile(kProfileName).WriteSettings(record), -1);
  EXPECT_EQ(SettingsProfile(kProfileName).ReadSettings(record), -1);
  EXPECT_TRUE(IsAllZero(record));
  EXPECT_TRUE(fs::is_directory(ProfilePath()));
}

TEST_F(SettingsProfileTest, DamagedProfileIsReplacedByTheNextWrite) {
  const std::string cases[] = {
      "[KESTRAVO\nDEFAULT=@ByteArray(*.b64)\n", // section never closed
      "[KESTRAVO]\nDEFAULT\n",                  // key without a value
  };
  const B64Settings written = MakeRecord("*.b64", "/in", "/out");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const std::string name = "DAMAGED" + std::to_string(i) + ".INI";
    WriteFile(ProfilePath().parent_path() / name, cases[i]);
    B64Settings read;
    EXPECT_EQ(SettingsProfile(name.c_str()).ReadSettings(read), 1);
    EXPECT_EQ(SettingsProfile(name.c_str()).WriteSettings(written), 0);
    ASSERT_EQ(SettingsProfile(name.c_str()).ReadSettings(read), 0);
    EXPECT_TRUE(SameBytes(read, written));
    // A process of its own reads the file from the disk, not from this one's memory.
    EXPECT_EQ(RunInChild([&] {
                B64Settings fresh;
                return SettingsProfile(name.c_str()).ReadSettings(fresh) == 0 &&
                               SameBytes(fresh, written)
                           ? 0
                           : 1;
              }),
              0);
  }
}

TEST_F(SettingsProfileTest, ConfigurationFolderThatCannotBeMadeGivesMinusOne) {
  // A file stands where a folder should be: the configuration home itself, or our folder in it.
  const fs::path inTheWay[] = {Root / "config", Root / "config" / "kestravo"};
  for (const auto& path : inTheWay) {
    SCOPED_TRACE(path.string());
    fs::remove_all(Root / "config");
    WriteFile(path, "not a folder\n");
    SettingsProfile profile(kProfileName);
    EXPECT_EQ(profile.Open(), -1);
    B64Settings record = MakeRecord("*.b64", "/in", "/out");
    EXPECT_EQ(SettingsProfile(kProfileName).WriteSettings(record), -1);
    EXPECT_EQ(SettingsProfile(kProfileName).ReadSettings(record), -1);
    EXPECT_TRUE(IsAllZero(record));
    EXPECT_EQ(ReadFile(path), "not a folder\n");
  }
}

TEST_F(SettingsProfileTest, NoHomeAndNoConfigurationHomeGivesMinusOne) {
  ScopedEnv noConfig("XDG_CONFIG_HOME", nullptr);
  ScopedEnv noHome("HOME", nullptr);
  B64Settings record = MakeRecord("*.b64", "/in", "/out");
  EXPECT_EQ(SettingsProfile(kProfileName).WriteSettings(record), -1);
  EXPECT_EQ(SettingsProfile(kProfileName).ReadSettings(record), -1);
  EXPECT_EQ(SettingsProfile(kProfileName).Open(), -1);
}

TEST_F(SettingsProfileTest, ProfileLivesInTheConfigurationHomeElseUnderHome) {
  struct Case {
    std::optional<std::string> configHome; // unset when empty
    fs::path expected;
  };
  const fs::path underHome = Root / "home" / ".config" / "kestravo" / kProfileName;
  const Case cases[] = {
      {(Root / "config").string(), ProfilePath()},
      {std::nullopt, underHome},
      {"", underHome},
      {"relative/config", underHome}, // a relative value is taken as unset
  };
  ScopedEnv home("HOME", (Root / "home").c_str());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.configHome.value_or("(unset)"));
    fs::remove_all(Root / "config");
    fs::remove_all(Root / "home");
    fs::create_directory(Root / "home");
    ScopedEnv config("XDG_CONFIG_HOME", c.configHome ? c.configHome->c_str() : nullptr);
    ASSERT_EQ(SettingsProfile(kProfileName).WriteSettings(MakeRecord("*.b64", "/a", "/b")), 0);
    EXPECT_TRUE(fs::is_regular_file(c.expected));
    // Folders the profile needed are made private to the user.
    EXPECT_EQ(fs::status(c.expected.parent_path()).permissions() & fs::perms::all,
              fs::perms::owner_all);
    EXPECT_EQ(fs::status(c.expected.parent_path().parent_path()).permissions() & fs::perms::all,
              fs::perms::owner_all);
  }
}

TEST_F(SettingsProfileTest, WorksWithAnApplicationObjectToo) {
  int argc = 1;
  char name[] = "settings_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  const B64Settings written = MakeRecord("*.b64", "/in", "/out");
  ASSERT_EQ(SettingsProfile(kProfileName).WriteSettings(written), 0);
  QCoreApplication::processEvents(); // no deferred write may follow the profile's own
  B64Settings read;
  ASSERT_EQ(SettingsProfile(kProfileName).ReadSettings(read), 0);
  EXPECT_TRUE(SameBytes(read, written));
}

TEST_F(SettingsProfileTest, WriteByAnotherProcessIsSeenByTheNextRead) {
  const B64Settings first = MakeRecord("*.b64", "/first", "/first");
  const B64Settings second = MakeRecord("*.mime", "/second/folder", "/second/folder");
  ASSERT_EQ(SettingsProfile(kProfileName).WriteSettings(first), 0);
  B64Settings read;
  ASSERT_EQ(SettingsProfile(kProfileName).ReadSettings(read), 0);
  ASSERT_TRUE(SameBytes(read, first));
  ASSERT_EQ(RunInChild([&] { return SettingsProfile(kProfileName).WriteSettings(second); }), 0);
  ASSERT_EQ(SettingsProfile(kProfileName).ReadSettings(read), 0);
  EXPECT_TRUE(SameBytes(read, second));
}

TEST_F(SettingsProfileTest, RefusedWriteGivesOneAndKeepsTheStoredValue) {
  const B64Settings stored = MakeRecord("*.b64", "/kept", "/kept");
  ASSERT_EQ(SettingsProfile(kProfileName).WriteSettings(stored), 0);
  // The folder becomes read-only to the writer: for root, by writing as another user, whose
  // own folders these become for the while.
  fs::permissions(Root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(Root / "config", fs::perms::owner_all | fs::perms::others_exec);
  fs::permissions(ProfilePath().parent_path(), fs::perms::owner_read | fs::perms::owner_exec |
                                                   fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(ProfilePath(), fs::perms::owner_read | fs::perms::others_read);
  const fs::path owned[] = {Root / "config", ProfilePath().parent_path(), ProfilePath()};
  const bool asRoot = getuid() == 0;
  for (const fs::path& path : owned)
    if (asRoot) {
      ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    }
  const int result = RunInChild([&] {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 100;
    SettingsProfile profile(kProfileName);
    const int written = profile.WriteSettings(MakeRecord("*.new", "/", "/"));
    if (profile.Error() != EACCES) return 102;
    // The writer's own next read still finds the stored value.
    B64Settings read;
    if (SettingsProfile(kProfileName).ReadSettings(read) != 0 || !SameBytes(read, stored))
      return 101;
    return written;
  });
  for (const fs::path& path : owned)
    if (asRoot) {
      ASSERT_EQ(chown(path.c_str(), 0, 0), 0);
    }
  fs::permissions(ProfilePath().parent_path(), fs::perms::owner_all);
  EXPECT_EQ(result, 1);
  B64Settings read;
  ASSERT_EQ(SettingsProfile(kProfileName).ReadSettings(read), 0);
  EXPECT_TRUE(SameBytes(read, stored));
}

// The configuration folder on a file system that has filled up: the write fails, says why, and
// leaves nothing of the refused value in this process's memory of the file, so the next read
// finds what the file holds. Run in a mount namespace of its own, with a small tmpfs.
TEST_F(SettingsProfileTest, WriteOnAFullDiskSaysWhyAndKeepsNothingInMemory) {
  const fs::path folder = ProfilePath().parent_path();
  fs::create_directories(folder);
  const B64Settings stored = MakeRecord("*.b64", "/kept", "/kept");
  const int result = RunInChild([&] {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return 100;
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) return 100;
    if (SettingsProfile(kProfileName).WriteSettings(stored) != 0) return 101;
    // Fill what room is left.
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
      filler.flush();
    SettingsProfile profile(kProfileName);
    const B64Settings refused = MakeRecord("*.new", "/refused/" + std::string(90, 'r'), "/r");
    if (profile.WriteSettings(refused) != 1) return 102;
    B64Settings read;
    if (SettingsProfile(kProfileName).ReadSettings(read) != 0 || !SameBytes(read, stored))
      return 105;
    if (profile.Error() != ENOSPC) return 103;
    if (profile.FilePath() != ProfilePath().string()) return 104;
    // And the file itself still holds the stored value.
    const std::string file = ReadFile(ProfilePath());
    if (file.find("/kept") == std::string::npos || file.find("/refused") != std::string::npos)
      return 106;
    return 0;
  });
  if (result == 100) GTEST_SKIP() << "no mount namespace with a tmpfs here";
  EXPECT_EQ(result, 0);
}

TEST_F(SettingsProfileTest, TwoProcessesWritingAtOnceLeaveOneWholeRecord) {
  const B64Settings records[] = {
      MakeRecord("*.b64", "/first/" + std::string(80, 'a'), "/first/bin"),
      MakeRecord("*.mime", "/second", "/second/" + std::string(90, 'b')),
  };
  constexpr int kWrites = 20;
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> writers;
  for (const auto& own : records) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(start[1]);
      char byte;
      while (read(start[0], &byte, 1) < 0 && errno == EINTR) {
      }
      int faults = 0;
      for (int i = 0; i < kWrites; ++i) {
        if (SettingsProfile(kProfileName).WriteSettings(own) != 0) ++faults;
        // Whatever the other writer did meanwhile, a reader finds one of the two records whole.
        B64Settings read;
        if (SettingsProfile(kProfileName).ReadSettings(read) != 0 ||
            !(SameBytes(read, records[0]) || SameBytes(read, records[1])))
          ++faults;
      }
      _exit(faults);
    }
    ASSERT_GT(pid, 0);
    writers.push_back(pid);
  }
  close(start[0]);
  close(start[1]); // both writers start now
  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  B64Settings read;
  ASSERT_EQ(SettingsProfile(kProfileName).ReadSettings(read), 0);
  EXPECT_TRUE(SameBytes(read, records[0]) || SameBytes(read, records[1]));
  // No save file or lock file is left behind.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(ProfilePath().parent_path()))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{kProfileName});
}

// Where another user could have changed the configuration folder, the profile is not used: a save
// fails as any failed save does, saying why, and the file that a planted link points to stays as
// it was. Each row runs as a real second user (uid 61001); a third (61002) is the other one.
constexpr uid_t kUser = 61001;
constexpr uid_t kOther = 61002;

struct FolderCase {
  const char* name;
  uid_t homeOwner; // the configuration home's owner
  fs::perms homeMode;
  bool plantedLink; // the other user's KESTRAVO.INI -> the user's own file, in the folder
  bool saved;       // whether the save goes through (and so replaces the link's target)
};

TEST_F(SettingsProfileTest, FolderThatAnotherUserCouldChangeIsNotUsed) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to act as other users";
  using fs::perms;
  const perms open = perms::all;
  const perms shared = perms::owner_all | perms::group_all;
  const perms own = perms::owner_all;
  const FolderCase cases[] = {
      {"another user's folder that all may write, with a planted link", kOther, open, true,
       false},
      {"the user's folder that all may write", kUser, open, false, false},
      {"the user's folder that a group may write", kUser, shared, false, false},
      {"the user's private folder", kUser, own, false, true},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::permissions(Root, perms::owner_all | perms::others_exec);
    fs::remove_all(Root / "config");
    fs::create_directory(Root / "config");
    const fs::path victim = Root / "victim";
    WriteFile(victim, "the user's own file\n");
    ASSERT_EQ(chown(victim.c_str(), kUser, kUser), 0);
    if (c.plantedLink) {
      fs::create_directory(Root / "config" / "kestravo");
      fs::permissions(Root / "config" / "kestravo", open);
      fs::create_symlink(victim, ProfilePath());
      ASSERT_EQ(lchown(ProfilePath().c_str(), kOther, kOther), 0);
      ASSERT_EQ(chown((Root / "config" / "kestravo").c_str(), kOther, kOther), 0);
    }
    ASSERT_EQ(chown((Root / "config").c_str(), c.homeOwner, c.homeOwner), 0);
    fs::permissions(Root / "config", c.homeMode);
    const int result = RunInChild([&] {
      if (setgroups(0, nullptr) != 0 || setresgid(kUser, kUser, kUser) != 0 ||
          setresuid(kUser, kUser, kUser) != 0)
        return 100;
      SettingsProfile profile(kProfileName);
      const int written = profile.WriteSettings(MakeRecord("*.b64", "/in", "/out"));
      if (written == 0) return c.saved ? 0 : 101;
      // Said as any failed save: the file's path and a reason.
      if (profile.FilePath() != ProfilePath().string() || profile.Error() != EPERM) return 102;
      B64Settings read;
      if (SettingsProfile(kProfileName).ReadSettings(read) == 0) return 103;
      return c.saved ? 104 : 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile(victim), "the user's own file\n");
  }
}

// Root's own folder, and in it a link that another user owns: the link is not followed.
TEST_F(SettingsProfileTest, LinkThatAnotherUserOwnsIsNotWrittenThrough) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to make another user's link";
  const fs::path target = Root / "somefile";
  WriteFile(target, "root's own file\n");
  fs::create_directories(ProfilePath().parent_path());
  fs::create_symlink(target, ProfilePath());
  ASSERT_EQ(lchown(ProfilePath().c_str(), kOther, kOther), 0);
  SettingsProfile profile(kProfileName);
  EXPECT_EQ(profile.WriteSettings(MakeRecord("*.b64", "/in", "/out")), 1);
  EXPECT_EQ(profile.Error(), EPERM);
  EXPECT_EQ(ReadFile(target), "root's own file\n");
  EXPECT_TRUE(fs::is_symlink(ProfilePath()));
  // A link of root's own, as a dotfile manager makes, is followed as before.
  fs::remove(ProfilePath());
  fs::create_symlink(target, ProfilePath());
  EXPECT_EQ(SettingsProfile(kProfileName).WriteSettings(MakeRecord("*.b64", "/in", "/out")), 0);
  EXPECT_NE(ReadFile(target), "root's own file\n");
  EXPECT_TRUE(fs::is_symlink(ProfilePath()));
}

} // namespace
