// SPDX-License-Identifier: MIT
// build/parrotly on a real (pseudo-)terminal, read back through a terminal
// emulator. The expected screens come from the same run of the model in
// process, so the test checks the front end, not the stages' texts again.

#include <gtest/gtest.h>
#include <signal.h>
#include <vterm.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "console/dos_look.h"
#include "console/standard_output.h"
#include "console/text_files.h"
#include "driver/main_sequence.h"
#include "posix/host_file_system.h"
#include "posix/terminal_display.h"
#include "posix/terminfo.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/run_fixture.h"
#include "tests/support/temp_dir.h"

namespace parrotly {
namespace {

using testing::PtyOptions;
using testing::PtyTerminal;
using testing::ShownCell;
using testing::ShownDifferences;

// Runs the main sequence in process, as on a terminal that is both input and
// output, with the keys typed one batch per wait; gives the frames presented.
std::vector<Frame> ModelFrames(std::string_view command_line, const std::vector<std::string>& keys,
                               const std::filesystem::path& directory) {
  testing::WholeRun run(
      {.output_is_screen = true, .console_in_and_out = true, .host_current_directory = directory});
  for (const auto& k : keys) run.keys().ThenType(k);
  run.Run(command_line);
  return run.frames();
}

bool Shows(const PtyTerminal& t, const Frame& frame) {
  return ShownDifferences(t, frame).empty();
}

void ExpectCursorAt(const PtyTerminal& t, const Frame& frame) {
  const int first = kScreenRows - std::min(t.rows(), kScreenRows) + 1;
  EXPECT_EQ(t.CursorRow(), frame.cursor_row - first + 1);
  EXPECT_EQ(t.CursorColumn(), std::min(frame.cursor_column, kScreenColumns));
}

// The banner and the working area as the start-up leaves them, checked on
// their own: light grey on blue with the title bright white, and from row 7
// to last_empty_row empty bright white on green.
void ExpectBannerAndWorkingArea(const PtyTerminal& t, int first_model_row, int last_empty_row) {
  const auto shown = [&](int model_row, int column) {
    return t.CellAt(model_row - first_model_row + 1, column);
  };
  for (int r = std::max(1, first_model_row); r <= 6; ++r) {
    for (int c = 1; c <= 80; ++c) {
      SCOPED_TRACE(::testing::Message() << "banner row " << r << " column " << c);
      EXPECT_EQ(shown(r, c).back, 1);
      EXPECT_FALSE(shown(r, c).blink);
      if (r != 3 && r != 4) {
        EXPECT_EQ(shown(r, c).fore, 7);
      }
    }
  }
  if (first_model_row <= 1) {
    EXPECT_EQ(shown(1, 1).code, glyph::kTopLeft);
    EXPECT_EQ(shown(1, 40).code, 205);
    EXPECT_EQ(shown(1, 80).code, glyph::kTopRight);
  }
  EXPECT_EQ(shown(6, 1).code, glyph::kBottomLeft);
  EXPECT_EQ(shown(6, 80).code, glyph::kBottomRight);
  const std::string title = "Parrotly v1.0";
  for (int i = 0; i < 13; ++i) {
    SCOPED_TRACE(::testing::Message() << "title column " << 34 + i);
    EXPECT_EQ(shown(3, 34 + i).code, static_cast<unsigned char>(title[i]));
    EXPECT_EQ(shown(3, 34 + i).fore, 15);
  }
  EXPECT_EQ(shown(3, 1).fore, 7);
  EXPECT_EQ(shown(3, 80).fore, 7);
  for (int r = 7; r <= last_empty_row; ++r) {
    for (int c = 1; c <= 80; ++c) {
      SCOPED_TRACE(::testing::Message() << "working area row " << r << " column " << c);
      EXPECT_EQ(shown(r, c), (ShownCell{32, 15, 2, false}));
    }
  }
}

class TerminalRun : public ::testing::TestWithParam<int> {};

// With an empty command line the configuration cannot be read: the error box
// waits for Enter on the working area, then the help page, then the run ends.
TEST_P(TerminalRun, EmptyCommandLineDrawsEveryCellAndRestoresTheTerminal) {
  const int rows = GetParam();
  const int first_model_row = kScreenRows - std::min(rows, kScreenRows) + 1;
  const auto frames = ModelFrames("", {"\r", "\r"}, std::filesystem::current_path());
  ASSERT_GE(frames.size(), 3u);

  PtyTerminal t(PtyOptions().Size(rows, 80));
  ASSERT_TRUE(t.WaitUntil([&] { return Shows(t, frames[0]); }))
      << ShownDifferences(t, frames[0]) << t.error_output();
  ExpectBannerAndWorkingArea(t, first_model_row, 12);
  ExpectCursorAt(t, frames[0]);
  EXPECT_TRUE(t.CursorVisible());
  EXPECT_EQ(t.CursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  EXPECT_EQ(t.Modes().c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw while the run waits";
  EXPECT_TRUE(t.WaitUntil([&] { return t.WaitingWithoutTimeout(); }))
      << "waiting for a key must sleep until a key comes, not spin";

  t.Type("\r");
  ASSERT_TRUE(t.WaitUntil([&] { return Shows(t, frames[1]); })) << ShownDifferences(t, frames[1]);
  t.Type("\r");
  ASSERT_TRUE(t.WaitForExit()) << t.error_output();
  EXPECT_EQ(t.exit_code(), 0) << t.error_output();
  EXPECT_TRUE(t.ModesRestored());
  EXPECT_TRUE(Shows(t, frames.back())) << ShownDifferences(t, frames.back());
  EXPECT_TRUE(t.CursorVisible());
  ExpectCursorAt(t, frames.back());
  EXPECT_TRUE(t.output().ends_with(XtermTraits()[Control::kPlain])) << "colours not reset";
  EXPECT_EQ(t.error_output(), "parrotly: no configuration was named: Bad file name or number\n");
}

INSTANTIATE_TEST_SUITE_P(Sizes, TerminalRun, ::testing::Values(25, 24));

TEST(Terminal, ResizeRepaintsForTheNewSize) {
  const auto frames = ModelFrames("", {"\r", "\r"}, std::filesystem::current_path());
  PtyTerminal t(PtyOptions().Size(24, 80));
  ASSERT_TRUE(t.WaitUntil([&] { return Shows(t, frames[0]); })) << ShownDifferences(t, frames[0]);
  // A repaint, not what the emulator kept.
  auto repainted = [&, before = t.bytes_written()] {
    return t.bytes_written() > before && Shows(t, frames[0]);
  };
  t.Resize(25, 80);
  ASSERT_TRUE(t.WaitUntil(repainted)) << ShownDifferences(t, frames[0]);
  ExpectBannerAndWorkingArea(t, 1, 12);
  t.Resize(30, 100);
  auto repainted_again = [&, before = t.bytes_written()] {
    return t.bytes_written() > before && Shows(t, frames[0]);
  };
  ASSERT_TRUE(t.WaitUntil(repainted_again)) << ShownDifferences(t, frames[0]);
  EXPECT_EQ(t.CellAt(28, 90), ShownCell{}) << "beyond the model: cleared, default colours";
  t.Type("\r\r");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_TRUE(t.ModesRestored());
}

// A terminal too small for the screen is told of once, after the run: the
// smallest frame shown cut names the size; 80 by 24 says nothing.
TEST(Terminal, AScreenCutByASmallTerminalIsToldOnceAtTheEnd) {
  struct Case {
    const char* name;
    int rows, columns;
    int resized_rows, resized_columns;  // 0: not resized
    const char* told;
  };
  const Case cases[] = {
      {"narrow and short", 20, 60, 0, 0,
       "parrotly: the screen was cut: the terminal has 60 columns and 20 rows, 80 by 24 shows "
       "everything\n"},
      {"one column short", 24, 79, 0, 0,
       "parrotly: the screen was cut: the terminal has 79 columns and 24 rows, 80 by 24 shows "
       "everything\n"},
      {"made small, then whole again", 25, 80, 23, 80,
       "parrotly: the screen was cut: the terminal has 80 columns and 23 rows, 80 by 24 shows "
       "everything\n"},
      {"big enough", 24, 80, 0, 0, ""},
  };
  const std::string no_configuration =
      "parrotly: no configuration was named: Bad file name or number\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyTerminal t(PtyOptions().Size(c.rows, c.columns));
    ASSERT_TRUE(t.WaitUntil([&] { return t.WaitingWithoutTimeout(); })) << t.error_output();
    if (c.resized_rows != 0) {
      const auto before = t.bytes_written();
      t.Resize(c.resized_rows, c.resized_columns);
      ASSERT_TRUE(t.WaitUntil([&] { return t.bytes_written() > before; }));
      const auto again = t.bytes_written();
      t.Resize(c.rows, c.columns);
      ASSERT_TRUE(t.WaitUntil([&] { return t.bytes_written() > again; }));
    }
    t.Type("\r\r");
    ASSERT_TRUE(t.WaitForExit()) << t.error_output();
    EXPECT_EQ(t.error_output(), no_configuration + c.told);
  }
}

// SIGINT is Ctrl+C, which breaks off the prompt (the way out's tests).
TEST(Terminal, StopSignalsEndTheRunWithTheTerminalRestored) {
  for (int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal_number);
    const auto frames = ModelFrames("", {"\r", "\r"}, std::filesystem::current_path());
    PtyTerminal t(PtyOptions{});
    ASSERT_TRUE(t.WaitUntil([&] { return Shows(t, frames[0]); }));
    t.Signal(signal_number);
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_EQ(t.exit_code(), 0) << t.error_output();
    EXPECT_TRUE(t.ModesRestored());
    EXPECT_TRUE(t.CursorVisible());
  }
}

TEST(Terminal, ACrashStillRestoresTheTerminal) {
  for (int signal_number : {SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(signal_number);
    const auto frames = ModelFrames("", {"\r"}, std::filesystem::current_path());
    PtyTerminal t(PtyOptions{});
    ASSERT_TRUE(t.WaitUntil([&] { return Shows(t, frames[0]); }));
    t.Signal(signal_number);
    ASSERT_TRUE(t.WaitForExit());
    EXPECT_NE(t.exit_code(), 0) << "a crash is not a normal end";
    EXPECT_TRUE(t.ModesRestored());
    EXPECT_TRUE(t.CursorVisible());
  }
}

TEST(Terminal, AClosedTerminalEndsTheRun) {
  const auto frames = ModelFrames("", {"\r"}, std::filesystem::current_path());
  PtyTerminal t(PtyOptions{});
  ASSERT_TRUE(t.WaitUntil([&] { return Shows(t, frames[0]); }));
  t.HangUp();
  EXPECT_TRUE(t.WaitForExit()) << "the run must end, not wait or spin";
  EXPECT_EQ(t.exit_code(), 0);
}

// Header.Dat is missing: the failure report, then (console in and out) the
// closing wait; with output redirected the report goes to the pipe as bytes.
class FailureReportRun : public ::testing::Test {
 protected:
  void SetUp() override { dir.Write("CONFIG.OLX", "QUOTEDFILE=OLD.MSG\r\nREPLYFILE=NEW.MSG\r\n"); }
  testing::TempDir dir;
};

TEST_F(FailureReportRun, OnTheConsoleTheReportIsOnTheScreen) {
  const auto frames = ModelFrames("CONFIG.OLX", {"x"}, dir.path());
  PtyTerminal t(PtyOptions().Arguments({"CONFIG.OLX"}).In(dir.path()));
  ASSERT_TRUE(t.WaitUntil([&] { return Shows(t, frames[0]); }))
      << ShownDifferences(t, frames[0]) << t.error_output();
  EXPECT_EQ(frames[0].cells[8 - 1][0].code, 'F') << "the model has the report on row 8";
  // Keys typed before the closing wait's pause is over are dropped.
  ASSERT_TRUE(t.WaitUntil([&] { return t.WaitingInPoll(); }));
  t.Type("x");
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_TRUE(t.ModesRestored());
  EXPECT_TRUE(Shows(t, frames.back())) << ShownDifferences(t, frames.back());
}

TEST_F(FailureReportRun, RedirectedOutputGetsTheReportAndTheScreenStaysOnTheTerminal) {
  PtyTerminal t(PtyOptions().Arguments({"CONFIG.OLX"}).In(dir.path()).StdoutPiped());
  ASSERT_TRUE(t.WaitForExit()) << "no closing wait without console output";
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_EQ(t.piped_output(),
            "\r\nFile not found in line 0 of module PARROTLY at address 1A2F:01A0\r\n");
  EXPECT_EQ(t.RowText(3).substr(33, 13), "Parrotly v1.0") << "the screen went to /dev/tty";
  EXPECT_TRUE(t.ModesRestored());
}

// A whole run on sample files: the first menu, the examples, a preview whose
// message carries an escape sequence, acceptance, the end.
class SampleRun : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const testing::TempDir* d : {&model_dir, &run_dir}) {
      d->Write("CONFIG.OLX", "WORK=WORK\r\nQUOTEDFILE=OLD.MSG\r\nREPLYFILE=NEW.MSG\r\n");
      d->Write("WORK/HEADER.DAT", "ECHO\r\nMarta Lindqvist\r\nJoe Ramirez\r\nParrots\r\n");
      d->Write("WORK/OLD.MSG", "Hi Marta,\r\n\x1b]0;owned\x07\x1b[2J\x1b[31mred?\r\nJoe\r\n");
    }
  }
  testing::TempDir model_dir;
  testing::TempDir run_dir;
};

TEST_F(SampleRun, MenuPreviewAndEndOnTheTerminal) {
  const auto frames = ModelFrames("CONFIG.OLX", {"5", "1", "y"}, model_dir.path());
  ASSERT_GE(frames.size(), 4u);
  PtyTerminal t(PtyOptions().Arguments({"CONFIG.OLX"}).In(run_dir.path()));
  ASSERT_TRUE(t.WaitUntil([&] { return Shows(t, frames[0]); }))
      << ShownDifferences(t, frames[0]) << t.error_output();
  ExpectBannerAndWorkingArea(t, 1, 8);
  EXPECT_FALSE(t.CursorVisible());

  t.Type("5");
  ASSERT_TRUE(t.WaitUntil([&] { return Shows(t, frames[1]); })) << ShownDifferences(t, frames[1]);
  t.Type("1");
  ASSERT_TRUE(t.WaitUntil([&] { return Shows(t, frames[2]); })) << ShownDifferences(t, frames[2]);
  // The escape sequences in the message are glyphs: no title, no clear, no
  // red; the BEL too, which rings nothing.
  int escapes = 0;
  int bell_glyphs = 0;
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      escapes += t.CellAt(r, c).code == 27 ? 1 : 0;
      bell_glyphs += t.CellAt(r, c).code == 7 ? 1 : 0;
    }
  }
  EXPECT_EQ(escapes, 3) << "each Esc shows as its glyph";
  EXPECT_EQ(bell_glyphs, 1);
  EXPECT_EQ(t.title(), "");
  EXPECT_EQ(t.bells(), 0);
  t.Type("y");
  ASSERT_TRUE(t.WaitForExit()) << t.error_output();
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_TRUE(t.ModesRestored());
  EXPECT_TRUE(Shows(t, frames.back())) << ShownDifferences(t, frames.back());
  ExpectCursorAt(t, frames.back());
  EXPECT_TRUE(t.CursorVisible());
  EXPECT_EQ(run_dir.Read("WORK/new.msg"), model_dir.Read("WORK/new.msg"));
}

TEST(Terminal, PipedKeysDriveTheRunAndItsEndFinishesIt) {
  const auto frames = ModelFrames("", {"\r", "\r"}, std::filesystem::current_path());
  {
    PtyTerminal t(PtyOptions().StdinPiped());
    t.Type("\r\n\r");  // CR LF is one Enter
    t.CloseInput();
    ASSERT_TRUE(t.WaitForExit()) << t.error_output();
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_TRUE(Shows(t, frames.back())) << ShownDifferences(t, frames.back());
    EXPECT_TRUE(t.ModesRestored());
  }
  {
    PtyTerminal t(PtyOptions().StdinPiped());
    t.Type("\r");
    t.CloseInput();  // the second Enter never comes
    ASSERT_TRUE(t.WaitForExit()) << "the end of the input ends the run";
    EXPECT_EQ(t.exit_code(), 0);
    EXPECT_TRUE(t.ModesRestored());
  }
}

TEST(Terminal, WithoutAnyTerminalTheModelStillRuns) {
  PtyTerminal t(PtyOptions().StdinPiped().StdoutPiped().NoControllingTerminal());
  t.Type("\r\r");
  t.CloseInput();
  ASSERT_TRUE(t.WaitForExit());
  EXPECT_EQ(t.exit_code(), 0);
  EXPECT_EQ(t.bytes_written(), 0u);
  EXPECT_EQ(t.piped_output(), "");
}

}  // namespace
}  // namespace parrotly
