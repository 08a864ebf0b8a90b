// SPDX-License-Identifier: MIT
// build/parrotly on a real (pseudo-)terminal with hostile input: a message
// full of terminal control sequences, stop signals and crashes at each place
// the run waits, and a terminal that goes away.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tests/posix/pty_rig.h"

namespace parrotly::testing {
namespace {

// Why the terminal output is unsafe, or empty when it is not: anything but a
// CSI sequence or the choice of ASCII (ESC ( B, which xterm's sgr0 starts
// with) after an ESC (OSC titles and clipboard, DCS, APC, a reset), and any
// C1 control, raw or encoded in UTF-8.
std::string UnsafeBytes(const std::string& out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (b == 0x1b && out.compare(i, 3, "\x1b(B") == 0) {
      i += 2;
      continue;
    }
    if (b == 0x1b && (i + 1 == out.size() || out[i + 1] != '[')) {
      return "ESC not followed by [ at byte " + std::to_string(i);
    }
    if (b == 0xc2 && i + 1 < out.size()) {
      const auto next = static_cast<unsigned char>(out[i + 1]);
      if (next >= 0x80 && next <= 0x9f) return "a C1 control in UTF-8 at byte " + std::to_string(i);
    }
    if (b >= 0x80 && b <= 0xbf) {
      // A continuation byte must follow a lead byte or another continuation.
      const auto before = i == 0 ? 0 : static_cast<unsigned char>(out[i - 1]);
      if (i == 0 || before < 0x80) return "a raw C1 or stray byte at byte " + std::to_string(i);
    }
  }
  return {};
}

TEST(TerminalHardening, ControlSequencesInTheMessageNeverReachTheTerminal) {
  WorkDirectory work;
  const std::vector<std::string> message{
      "\x1b]0;TITLE\x07 an OSC title",
      "\x1b]52;c;aGFja2Vk\x1b\\ the clipboard",
      "\x9b"
      "2J\x9d"
      "0;C1\x9c\x1b[2J\x1b[31mred\x1b"
      "c\x1bP+q\x1b\\ C1 and CSI",
  };
  std::vector<std::string> header = kHeader;
  header[1] = "\x1b]2;HEADER\x07Polly";
  work.WriteSetting(header, message);

  PtyTerminal t(work.Options());
  t.Type("51");  // Show Examples, Simple: the header and the three lines
  ASSERT_TRUE(t.WaitForText(14, 1, "Is this the style you want? [Y/n] ")) << t.error_output();
  EXPECT_EQ(UnsafeBytes(t.output()), "");
  EXPECT_EQ(t.title(), "") << "a message set the window title";
  // Each byte shows as its code page 437 glyph: ESC as the arrow of code 27,
  // CSI (155) as the cent sign.
  EXPECT_EQ(t.RowText(10).substr(0, 5), "\x1b]0;T");
  EXPECT_EQ(t.RowText(12)[0], '\x9b');
  EXPECT_EQ(t.RowText(8).substr(38, 4), "\x1b]2;");
  EXPECT_EQ(t.CellAt(11, 1).fore, 14) << "the colours are the program's own";

  t.Type("y");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_EQ(UnsafeBytes(t.output()), "");
  // The reply carries the bytes as they were: nothing is translated.
  std::string want =
      "Quoting Captain Flint in a message to " + header[1] + ", re: Crackers\r\n\r\n";
  for (const auto& line : message) want += line.substr(0, 75) + "\r\n";
  EXPECT_EQ(work.Read("new.msg"), want);
}

// Codes the screen would act on (the cursor moves, home, clear) in Header.Dat
// and the message: the preview shows them as glyphs where they stand, so it
// shows the text the reply gets, not the one they would paint over it.
TEST(TerminalHardening, ThePreviewShowsTheTextTheReplyGets) {
  WorkDirectory work;
  const std::string from = "Joe Attacker" + std::string(12, '\x1d') + "Alice Smith ";
  const std::string subject = "Wire money" + std::string(10, '\x1d') + "Lunch plans";
  const std::vector<std::string> message{
      "I do not" + std::string(6, '\x1d') + "agree with you.",
      "\x0c\x0b\x1e\x1e\x1f\x1c after a clear and moves",
      "3.",
  };
  work.WriteSetting({"1", "All", from, subject}, message);

  PtyTerminal t(work.Options());
  t.Type("51");
  ASSERT_TRUE(t.WaitForText(15, 1, "Is this the style you want? [Y/n] ")) << t.RowText(15);
  const std::vector<std::string> rows{"Quoting " + from + " in a message to All, re: ",
                                      subject,
                                      "",
                                      message[0],
                                      message[1],
                                      message[2]};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string text = rows[i] + std::string(80 - rows[i].size(), ' ');
    EXPECT_EQ(t.RowText(8 + static_cast<int>(i)), text);
  }

  t.Type("y");
  ASSERT_TRUE(t.WaitForExit());
  std::string want = "Quoting " + from + " in a message to All, re: " + subject + "\r\n\r\n";
  for (const auto& line : message) want += line + "\r\n";
  EXPECT_EQ(work.Read("new.msg"), want);
}

// A message line of 30,000 bells shows as 375 rows of their glyph; not one
// bell reaches the terminal, in the preview or on a second look at it.
TEST(TerminalHardening, ABellFloodRingsNothing) {
  WorkDirectory work;
  work.WriteSetting(kHeader, {"1. a", std::string(30000, '\a'), "3. c"});

  PtyTerminal t(work.Options());
  t.Type("54");
  ASSERT_TRUE(t.WaitForText(25, 1, "Is this the style you want? [Y/n] ")) << t.RowText(25);
  EXPECT_EQ(t.RowText(22), std::string(80, '\a'));
  EXPECT_EQ(t.RowText(23).substr(0, 5), "3. c ");
  t.Type("n4");
  ASSERT_TRUE(t.WaitUntil([&] { return t.WaitingInPoll(); }));
  t.Type("y");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.bells(), 0);
  EXPECT_EQ(t.output().find('\a'), std::string::npos);
}

// "the style menu": TheStyleMenu.
std::string WaitPointName(const WaitPoint& at) {
  std::string name;
  bool word_start = true;
  for (const char c : std::string_view(at.name)) {
    if (c == ' ' || c == '\'') {
      word_start = c == ' ';
      continue;
    }
    name += word_start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    word_start = false;
  }
  return name;
}

// One test a wait point, so they run side by side.
class AtAWait : public ::testing::TestWithParam<WaitPoint> {};

TEST_P(AtAWait, StopSignalsEndTheRunCleanly) {
  const WaitPoint& at = GetParam();
  // SIGINT is Ctrl+C: the way out (tests/posix/terminal_citizen_test.cpp).
  for (const int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE("signal " + std::to_string(signal_number));
    WorkDirectory work;
    Prepare(at, work);
    PtyTerminal t(work.Options());
    StartAt(at, t);
    t.Signal(signal_number);
    ASSERT_TRUE(t.WaitForExit()) << "the run did not end";
    EXPECT_EQ(t.exit_code(), 0) << t.error_output();
    ExpectTerminalRestored(t);
    EXPECT_EQ(work.Read("NEW.MSG"), "an old reply\r\n") << "a stopped run wrote the reply";
  }
}

TEST_P(AtAWait, AClosedTerminalEndsTheRun) {
  const WaitPoint& at = GetParam();
  // With a controlling terminal the hang-up comes as SIGHUP; without one the
  // program only learns of it from reads that fail with EIO.
  for (const bool controlling : {true, false}) {
    SCOPED_TRACE(controlling ? "SIGHUP" : "EIO only");
    WorkDirectory work;
    Prepare(at, work);
    PtyOptions options = work.Options();
    options.controlling_terminal = controlling;
    PtyTerminal t(options);
    StartAt(at, t);
    t.HangUp();
    EXPECT_TRUE(t.WaitForExit()) << "the run must end, not wait or spin";
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_EQ(work.Read("NEW.MSG"), "an old reply\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(TerminalHardening, AtAWait, ::testing::ValuesIn(kWaitPoints),
                         [](const ::testing::TestParamInfo<WaitPoint>& point) {
                           return WaitPointName(point.param);
                         });

// Crashes, and every other signal whose default action ends the process
// (but SIGXFSZ, which the run ignores: a file-size limit is a failed write),
// at each wait point: one test each, so they run side by side.
struct FatalSignal {
  int signal_number;
  // cppcheck-suppress unusedStructMember
  bool crash;  // a sanitizer may turn it into its own report's abort
};

std::vector<FatalSignal> FatalSignals() {
  std::vector<FatalSignal> fatal;
  for (const int s : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) fatal.push_back({s, true});
  for (const int s : {SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS, SIGTRAP,
                      SIGIO, SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX}) {
    fatal.push_back({s, false});
  }
  return fatal;
}

void PrintTo(const FatalSignal& f, std::ostream* out) {
  *out << "signal " << f.signal_number;
}

class FatalSignalAtAWait : public ::testing::TestWithParam<std::tuple<WaitPoint, FatalSignal>> {};

TEST_P(FatalSignalAtAWait, RestoresTheTerminalFirst) {
  const auto& [at, f] = GetParam();
  WorkDirectory work;
  Prepare(at, work);
  PtyTerminal t(work.Options());
  StartAt(at, t);
  t.Signal(f.signal_number);
  ASSERT_TRUE(t.WaitForExit());
  if (f.crash) {
    EXPECT_TRUE(t.term_signal() != 0 || t.exit_code() != 0) << "the crash is hidden";
  } else {
    EXPECT_EQ(t.term_signal(), f.signal_number) << "the run must end of the signal";
  }
  ExpectTerminalRestored(t);
  EXPECT_EQ(work.Read("NEW.MSG"), "an old reply\r\n");
}

// "the style menu" and SIGSEGV: TheStyleMenu_SEGV.
std::string FatalCaseName(
    const ::testing::TestParamInfo<std::tuple<WaitPoint, FatalSignal>>& info) {
  const auto& [at, f] = info.param;
  std::string name = WaitPointName(at);
  name += '_';
  if (f.signal_number == SIGRTMIN) {
    name += "RTMIN";
  } else if (f.signal_number == SIGRTMAX) {
    name += "RTMAX";
  } else {
    const char* abbreviation = ::sigabbrev_np(f.signal_number);
    name += abbreviation != nullptr ? abbreviation : std::to_string(f.signal_number);
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(TerminalHardening, FatalSignalAtAWait,
                         ::testing::Combine(::testing::ValuesIn(kWaitPoints),
                                            ::testing::ValuesIn(FatalSignals())),
                         FatalCaseName);

}  // namespace
}  // namespace parrotly::testing
