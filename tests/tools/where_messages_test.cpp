// SPDX-License-Identifier: MIT
// parrotly-where's lines on standard error: the names in them come from the
// command line and the configuration, and reach the terminal as text.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/string_rules.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"

namespace parrotly::testing {
namespace {

TEST(WhereMessages, ShowControlBytesAsEscapes) {
  const std::string where =
      (std::filesystem::path(PARROTLY_BINARY).parent_path() / "parrotly-where").string();
  TempDir dir;
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string error_output;
  };
  const std::string title = "N\x1b]0;PWNED\x07";
  const Case cases[] = {
      {"a configuration that cannot be read",
       {"reply", title},
       "parrotly-where: cannot read the configuration N\\033]0;PWNED\\007: Bad file name\n"},
      {"a directory without a DOS name",
       {"dos-name", (dir.path() / (title + "toolongname.dots.x")).string()},
       "parrotly-where: " + dir.path().string() +
           "/N\\033]0;PWNED\\007toolongname.dots.x has no DOS name\n"},
  };
  dir.MakeDirectory(title + "toolongname.dots.x");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal t(PtyOptions().Binary(where).Arguments(c.arguments).In(dir.path()));
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.exit_code(), 1);
    EXPECT_EQ(t.error_output(), c.error_output);
    EXPECT_EQ(t.title(), "");
  }
}

// dos-name answers only for a folder that is there: a name spelt for one
// that is not would send a script on with a path that leads nowhere.
TEST(WhereMessages, DosNameOnlyOfAnExistingFolder) {
  const std::string where =
      (std::filesystem::path(PARROTLY_BINARY).parent_path() / "parrotly-where").string();
  TempDir dir;
  dir.Write("file", "");
  dir.MakeDirectory("sub");
  std::string dos = "C:";
  for (const auto& part : dir.path().relative_path()) dos += "\\" + UpperCase(part.string());
  const struct {
    const char* name;
    int exit_code;
    std::string output;
    std::string error_output;
  } cases[] = {
      {"missing", 1, "", "parrotly-where: " + dir.path().string() + "/missing does not exist\n"},
      {"file", 1, "", "parrotly-where: " + dir.path().string() + "/file is not a directory\n"},
      {"sub", 0, dos + "\\SUB\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal t(PtyOptions()
                      .Binary(where)
                      .Arguments({"dos-name", (dir.path() / c.name).string()})
                      .In(dir.path()));
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.exit_code(), c.exit_code);
    EXPECT_EQ(t.output(), c.output);
    EXPECT_EQ(t.error_output(), c.error_output);
  }
}

}  // namespace
}  // namespace parrotly::testing
