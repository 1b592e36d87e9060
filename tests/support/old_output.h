// A conversion in either direction into an output file that is already there, for the tests of
// what a failed or refused conversion leaves: the old file as it was and nothing else beside it.
#pragma once

#include "codec/b64file.h"
#include "support/conversion.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace kestravo::test {

inline constexpr char kOldContents[] = "the file that was there before";

class OldOutputTest : public testing::TestWithParam<Way> {
protected:
  Way Direction() const { return GetParam(); }

  void ExpectOldFileKept() {
    EXPECT_EQ(ReadFile(Out), kOldContents);
    EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"input", "output"}));
  }

  TempDir Dir;
  const std::string In = Dir.Path("input");
  const std::string Out = Dir.Path("output");
  std::unique_ptr<B64File> File;
};

} // namespace kestravo::test
