// SPDX-License-Identifier: MIT
#include "posix/terminfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace parrotly {
namespace {

TEST(Terminfo, TheEntryTellsWhatTheTerminalCanDo) {
  struct Case {
    const char* type;
    bool erases_with_background;
    bool repeats;
    bool wraps_at_once;
    // 0 stands for an entry without colours, as for vt100; terminfo's own mark for a missing
    // number is -1, which must not come through.
    int colours;
    bool cursor_shape;  // Ss
  };
  const Case cases[] = {
      {"xterm-256color", true, true, false, 256, true},
      {"screen", false, false, false, 8, false},
      {"linux", true, false, false, 8, false},
      {"ansi", false, true, true, 8, false},
      {"vt100", false, false, false, 0, false},
      {"vt220", false, false, false, 0, false},
      {"sun", false, false, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const TerminalTraits traits = ReadTerminfo(c.type, STDOUT_FILENO);
    EXPECT_TRUE(traits.addressable);
    EXPECT_EQ(traits.erases_with_background, c.erases_with_background);
    EXPECT_EQ(traits.repeats, c.repeats);
    EXPECT_EQ(traits.wraps_at_once, c.wraps_at_once);
    EXPECT_EQ(traits.colours, c.colours);
    EXPECT_EQ(!traits[Control::kCursorShape].empty(), c.cursor_shape);
    EXPECT_FALSE(traits[Control::kPlain].empty());
    // Holds for xterm-256color too, whose entry has an alternate screen: the call leaves out the
    // third argument, so none was asked for.
    EXPECT_FALSE(traits.alternate_screen);
  }
}

TEST(Terminfo, NoAddressNoEscapesAndNoEntryXterms) {
  struct Case {
    const char* name;
    const char* type;
    TerminalTraits traits;
  };
  // A null or empty type gives the same blank traits as dumb, but an unknown name gives xterm's.
  // The last row ties the built-in strings to the real entry: if the two drift apart, it fails.
  const Case cases[] = {
      {"an entry without cup: plain rows", "dumb", TerminalTraits{}},
      {"no type at all: plain rows", "", TerminalTraits{}},
      {"no TERM: plain rows", nullptr, TerminalTraits{}},
      {"a type without an entry: xterm's strings", "no-such-terminal", XtermTraits()},
      {"the built-in strings are the entry's", "xterm-256color", XtermTraits()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadTerminfo(c.type, STDOUT_FILENO), c.traits);
  }
}

TEST(Terminfo, ControlsAreFilledInWithoutTheirPadding) {
  const TerminalTraits vt100 = ReadTerminfo("vt100", STDOUT_FILENO);
  // Without a padding mark in the form, the first case below would pass even if nothing were
  // dropped.
  EXPECT_NE(vt100[Control::kMoveTo].find("$<"), std::string::npos) << "vt100's cup pads";
  struct Case {
    const char* name;
    std::string form;
    // Counted from 0 for cup, whose string adds one to each: 4 and 9 come out as row 5, column 10.
    // Controls that take fewer numbers get 0 for the rest.
    int first;
    int second;
    std::string bytes;
  };
  // Colour 9 is the second bright one, 8 being the first, so setaf gives 90 + 1 = 91. For rep the
  // count is the whole run: x is written once and repeated 4 times, which makes 5.
  const Case cases[] = {
      {"vt100 cup, padding dropped", vt100[Control::kMoveTo], 4, 9, "\x1b[5;10H"},
      {"vt100 rev", vt100[Control::kReverse], 0, 0, "\x1b[7m"},
      {"xterm setaf, a bright colour", XtermTraits()[Control::kForeground], 9, 0, "\x1b[91m"},
      {"xterm rep: the character and the rest", XtermTraits()[Control::kRepeat], 'x', 5,
       "x\x1b[4b"},
      {"no string", "", 1, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatControl(c.form, c.first, c.second), c.bytes);
  }
}

TEST(Terminfo, TheAlternateScreenOnlyWhenAskedAndWhereTheEntryHasIt) {
  const TerminalTraits xterm = ReadTerminfo("xterm-256color", STDOUT_FILENO, true);
  EXPECT_TRUE(xterm.alternate_screen);
  EXPECT_EQ(xterm[Control::kEnterAlternateScreen], "\x1b[?1049h\x1b[22;0;0t");
  EXPECT_EQ(xterm[Control::kLeaveAlternateScreen], "\x1b[?1049l\x1b[23;0;0t");
  EXPECT_FALSE(ReadTerminfo("xterm-256color", STDOUT_FILENO).alternate_screen);
  // Asking is not enough: both types are asked with true and must still answer false.
  for (const char* type : {"linux", "dumb"}) {
    SCOPED_TRACE(type);
    EXPECT_FALSE(ReadTerminfo(type, STDOUT_FILENO, true).alternate_screen);
  }
}

}  // namespace
}  // namespace parrotly
