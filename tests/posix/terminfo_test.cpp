#include "posix/terminfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace parrotly {
namespace {

TEST(Terminfo, TheEntryTellsWhatTheTerminalCanDo) {
  struct Case {
    const char* type;
    TerminalTraits traits;
  };
  const Case cases[] = {
      {"xterm-256color", {.addressable = true, .erases_with_background = true, .repeats = true}},
      {"screen", {.addressable = true, .erases_with_background = false, .repeats = false}},
      {"linux", {.addressable = true, .erases_with_background = true, .repeats = false}},
      {"vt100", {.addressable = true, .erases_with_background = false, .repeats = false}},
      {"ansi", {.addressable = true, .repeats = true, .wraps_at_once = true}},
      {"sun", {.addressable = true, .wraps_at_once = true}},
      {"dumb", {.addressable = false}},
      {"no-such-terminal", {.addressable = false}},
      {"", {.addressable = false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(ReadTerminfo(c.type, STDOUT_FILENO), c.traits);
  }
  EXPECT_EQ(ReadTerminfo(nullptr, STDOUT_FILENO), TerminalTraits{.addressable = false});
}

TEST(Terminfo, TheAlternateScreenOnlyWhenAskedAndWhereTheEntryHasIt) {
  const TerminalTraits xterm = ReadTerminfo("xterm-256color", STDOUT_FILENO, true);
  EXPECT_EQ(xterm.enter_alternate_screen, "\x1b[?1049h\x1b[22;0;0t");
  EXPECT_EQ(xterm.leave_alternate_screen, "\x1b[?1049l\x1b[23;0;0t");
  EXPECT_TRUE(ReadTerminfo("xterm-256color", STDOUT_FILENO).enter_alternate_screen.empty());
  for (const char* type : {"linux", "dumb"}) {
    SCOPED_TRACE(type);
    EXPECT_TRUE(ReadTerminfo(type, STDOUT_FILENO, true).enter_alternate_screen.empty());
  }
}

}  // namespace
}  // namespace parrotly
