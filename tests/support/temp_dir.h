// A fresh directory for one test, removed with everything in it when the test ends, and small
// helpers to put files in it and read them back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace kestravo::test {

class TempDir {
public:
  TempDir() : TempDir(std::filesystem::temp_directory_path()) {}
  // In another folder, such as /dev/shm for a file system in memory.
  explicit TempDir(const std::filesystem::path& base) {
    std::string pattern = (base / "kestravo-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary directory";
    Root = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(Root, ignored);
  }

  std::string Path(std::string_view name) const { return (Root / name).string(); }

  // The names of the directory's entries: a failed conversion must leave nothing behind.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Root))
      names.insert(entry.path().filename().string());
    return names;
  }

private:
  std::filesystem::path Root;
};

inline void WriteFile(const std::string& path, std::string_view data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << "cannot read " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool Exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

} // namespace kestravo::test
