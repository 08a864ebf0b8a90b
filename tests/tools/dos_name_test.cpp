// SPDX-License-Identifier: MIT
#include "tools/dos_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "console/string_rules.h"
#include "tests/support/temp_dir.h"

namespace parrotly {
namespace {

// Checks that DosNameOf gives either a DOS name for a host directory or a problem text saying why
// there is none. Real entries in a temporary directory supply the cases, and both fields of the
// answer are compared, so a name must come with an empty problem.
TEST(DosNameOf, OnlyAnExistingDirectoryThatDosCanSpellHasOne) {
  const testing::TempDir dir;
  dir.Write("file", "");
  dir.MakeDirectory("sub");
  dir.MakeDirectory("a;b");
  dir.MakeDirectory("first.m.last");
  // Builds the expected prefix from the temporary directory's own path without its root: /tmp/x
  // would give C:\TMP\X. The root itself has no parts, so its row spells out the closing
  // backslash.
  std::string dos = "C:";
  for (const auto& part : dir.path().relative_path()) dos += "\\" + UpperCase(part.string());
  const std::string at = dir.path().string() + "/";
  const struct {
    const char* name;
    std::filesystem::path directory;
    std::optional<std::string> dos_name;
    std::string problem;
  } cases[] = {
      {"a folder", dir.path() / "sub", dos + "\\SUB", ""},
      {"the root", "/", "C:\\", ""},
      // Only the dot rules refuse it: spelt as the host has it, upper-cased.
      {"a folder of two dots", dir.path() / "first.m.last", dos + "\\FIRST.M.LAST", ""},
      {"a folder without a DOS name", dir.path() / "a;b", std::nullopt, at + "a;b has no DOS name"},
      {"a file", dir.path() / "file", std::nullopt, at + "file is not a directory"},
      {"nothing there", dir.path() / "missing", std::nullopt, at + "missing does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DosName answer = DosNameOf(c.directory);
    EXPECT_EQ(answer.name, c.dos_name);
    EXPECT_EQ(answer.problem, c.problem);
  }
}

}  // namespace
}  // namespace parrotly
