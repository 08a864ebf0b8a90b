// parrotly-where's lines on standard error: the names in them come from the
// command line and the configuration, and reach the terminal as text.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal t(PtyOptions().Binary(where).Arguments(c.arguments).In(dir.path()));
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.exit_code(), 1);
    EXPECT_EQ(t.error_output(), c.error_output);
    EXPECT_EQ(t.title(), "");
  }
}

}  // namespace
}  // namespace parrotly::testing
