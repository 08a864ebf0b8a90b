// SPDX-License-Identifier: MIT
// The failure report of a run whose Header.Dat cannot be read, and the other
// ways a run is cut short.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "console/failure.h"
#include "console/string_rules.h"
#include "console/text_files.h"
#include "driver/main_sequence.h"
#include "tests/support/run_fixture.h"

namespace parrotly {
namespace {

using testing::WholeRun;

// "\r\n", the message, where it happened, "\r\n"; the address as four
// upper-case hex digits, ":", four hex digits.
::testing::AssertionResult IsReport(const std::string& bytes, const std::string& message) {
  const std::regex form("\r\n" + message + " in line 0 of module PARROTLY at address " +
                        "[0-9A-F]{4}:[0-9A-F]{4}\r\n");
  if (std::regex_match(bytes, form)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "not a report of \"" << message << "\": \"" << bytes << "\"";
}

void WriteConfiguration(WholeRun& run, const std::string& work) {
  run.WriteLines("OLX\\CONFIG.OLX", {"WORK=" + work, "QUOTEDFILE=OLD.MSG", "REPLYFILE=NEW.MSG"});
}

TEST(FailureReport, HeaderDatFailuresAreReportedOnStandardOutput) {
  struct Case {
    const char* name;
    void (*set_up)(WholeRun&);
    const char* message;
  };
  const Case cases[] = {
      {"Header.Dat missing",
       [](WholeRun& run) {
         WriteConfiguration(run, "C:\\WORK");
         run.MakeDirectory("WORK");
       },
       "File not found"},
      {"work directory missing", [](WholeRun& run) { WriteConfiguration(run, "C:\\NOWHERE"); },
       "Path not found"},
      {"three lines",
       [](WholeRun& run) {
         WriteConfiguration(run, "C:\\WORK");
         run.WriteLines("WORK\\HEADER.DAT", {"1", "To", "From"});
       },
       "Input past end of file"},
      {"empty Header.Dat",
       [](WholeRun& run) {
         WriteConfiguration(run, "C:\\WORK");
         run.WriteFile("WORK\\HEADER.DAT", "");
       },
       "Input past end of file"},
      {"end of file mark after three lines",
       [](WholeRun& run) {
         WriteConfiguration(run, "C:\\WORK");
         run.WriteFile("WORK\\HEADER.DAT", "1\r\nTo\r\nFrom\r\n\x1aSubject\r\n");
       },
       "Input past end of file"},
      {"Header.Dat is a directory",
       [](WholeRun& run) {
         WriteConfiguration(run, "C:\\WORK");
         run.MakeDirectory("WORK\\HEADER.DAT");
       },
       "Path/File access error"},
      {"a wildcard in the work directory",
       [](WholeRun& run) { WriteConfiguration(run, "C:\\W*RK"); }, "Bad file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WholeRun run;
    c.set_up(run);
    run.Run("C:\\OLX\\");
    EXPECT_TRUE(IsReport(run.output().bytes, c.message));
    // Redirected output: the screen is left as the cleared working area, and
    // nobody is asked for a key.
    EXPECT_EQ(run.keys().waits, 0);
    EXPECT_EQ(run.RowText(8), std::string(80, ' '));
    EXPECT_EQ(run.screen().CursorRow(), 7);
    EXPECT_EQ(run.screen().CursorColumn(), 1);
    // The report closed every channel: channel 1 is free again.
    run.files().OpenInput("C:\\OLX\\CONFIG.OLX", 1);
    run.files().CloseAll();
  }
}

TEST(FailureReport, HeaderDatWithSixLinesIsReadToItsFourth) {
  WholeRun run;
  run.WriteTypicalSetting();
  run.WriteLines("WORK\\HEADER.DAT", {"1", "To", "From", "Subject", "5", "6"});
  run.Run("C:\\OLX\\");
  EXPECT_EQ(run.output().bytes, "");
  EXPECT_EQ(run.values().header.Subject, "Subject");
}

TEST(FailureReport, OnTheTerminalItLandsBelowTheBannerAndWaitsForAKey) {
  WholeRun run({.output_is_screen = true, .console_in_and_out = true});
  WriteConfiguration(run, "C:\\WORK");
  run.MakeDirectory("WORK");
  run.keys().Type("typed ahead");
  run.keys().ThenType("q");
  // The pause comes with the question shown and before the type-ahead goes.
  std::vector<std::string> shown_at_the_pause;
  int discards_before_the_pause = -1;
  run.clock().on_sleep = [&](std::chrono::milliseconds time) {
    EXPECT_EQ(time, std::chrono::milliseconds{500});
    shown_at_the_pause.push_back(testing::RowText(run.frames().back(), 10));
    discards_before_the_pause = run.keys().discards;
  };
  const auto start = run.clock().Now();
  run.Run("C:\\OLX\\");
  EXPECT_EQ(run.clock().Now() - start, std::chrono::milliseconds{500}) << "one pause";
  ASSERT_EQ(shown_at_the_pause.size(), 1u);
  EXPECT_EQ(shown_at_the_pause[0].substr(0, 31), "Hit any key to return to system");
  EXPECT_EQ(discards_before_the_pause, 0);

  EXPECT_TRUE(IsReport(run.output().bytes.substr(0, run.output().bytes.find("\r\n", 2) + 2),
                       "File not found"));
  EXPECT_EQ(run.output().bytes.substr(run.output().bytes.find("\r\n", 2) + 2),
            "\r\nHit any key to return to system\r\n");
  // The pieces come one by one.
  EXPECT_GT(run.output().writes, 10);

  // The cleared working area put the cursor on row 7; the first line end takes
  // the message to row 8.
  const std::string message = run.RowText(8);
  EXPECT_EQ(message.substr(0, 52), "File not found in line 0 of module PARROTLY at addre");
  EXPECT_EQ(run.RowText(7), std::string(80, ' '));
  EXPECT_EQ(run.RowText(9), std::string(80, ' '));
  EXPECT_EQ(run.RowText(10).substr(0, 31), "Hit any key to return to system");
  EXPECT_EQ(run.screen().CellAt(8, 1).attribute, testing::kWhiteOnGreen);

  // Type-ahead was dropped and one key, typed after the wait began, ended it
  // without being echoed.
  EXPECT_EQ(run.keys().discards, 1);
  EXPECT_EQ(run.keys().pending(), 0u);
  EXPECT_EQ(run.RowText(10).substr(31), std::string(49, ' '));
  EXPECT_EQ(run.screen().CursorRow(), 11);
  EXPECT_EQ(run.screen().CursorColumn(), 1);
}

TEST(FailureReport, ClosingWaitEndsWhenTheInputEnds) {
  WholeRun run({.output_is_screen = true, .console_in_and_out = true});
  WriteConfiguration(run, "C:\\NOWHERE");
  run.Run("C:\\OLX\\");
  EXPECT_NE(run.output().bytes.find("Path not found"), std::string::npos);
  EXPECT_EQ(run.output().bytes.substr(run.output().bytes.size() - 33),
            "Hit any key to return to system\r\n");
}

TEST(FailureReport, TerminalOutputWithRedirectedInputHasNoClosingWait) {
  WholeRun run({.output_is_screen = true, .console_in_and_out = false});
  WriteConfiguration(run, "C:\\WORK");
  run.MakeDirectory("WORK");
  run.Run("C:\\OLX\\");
  EXPECT_TRUE(IsReport(run.output().bytes, "File not found"));
  EXPECT_EQ(run.keys().waits, 0);
  EXPECT_EQ(run.RowText(8).substr(0, 14), "File not found");
}

TEST(FailureReport, MissingMessageFileEndsSilentlyThroughFinish) {
  WholeRun run({.output_is_screen = true, .console_in_and_out = true});
  run.WriteTypicalSetting();
  std::filesystem::remove(run.HostPath("WORK\\OLD.MSG"));
  run.Run("C:\\OLX\\");
  EXPECT_EQ(run.output().bytes, "");
  EXPECT_EQ(run.keys().waits, 0);
  EXPECT_FALSE(run.ReadFile("WORK\\NEW.MSG").has_value());
  EXPECT_EQ(run.screen().ForeColor(), 7);
  EXPECT_EQ(run.screen().BackColor(), 0);
  EXPECT_EQ(run.screen().CursorRow(), 25);
  EXPECT_EQ(run.screen().CursorColumn(), 1);
  for (int row = 7; row <= 25; ++row) EXPECT_EQ(run.RowText(row), std::string(80, ' '));
}

TEST(FailureReport, EmptyQuotedFileNameEndsSilentlyThroughFinish) {
  WholeRun run;
  run.WriteTypicalSetting();
  run.WriteLines("OLX\\CONFIG.OLX", {"WORK=C:\\WORK", "REPLYFILE=NEW.MSG"});
  run.Run("C:\\OLX\\");
  EXPECT_EQ(run.output().bytes, "");
  EXPECT_EQ(run.values().names.QuotedFile, "");
  EXPECT_EQ(run.screen().CursorRow(), 25);
  EXPECT_FALSE(run.ReadFile("WORK\\NEW.MSG").has_value());
}

TEST(FailureReport, ASecondFailureAfterTheHelpScreenIsReported) {
  // An output channel still holding bytes when the help screen closes every
  // file, on a disk that takes nothing: the first failure (no configuration)
  // went to the help screen, so the second one is reported.
  WholeRun run({.output_is_screen = true, .console_in_and_out = true});
  run.files().OpenOutput("C:\\LEFT.TXT", 4);
  run.files().WriteText(4, "left over");
  run.file_system().writes_fail = true;
  run.keys().ThenType("\r").ThenType("\r").ThenType(" ");
  run.Run("C:\\OLX\\NONE.CFG");

  ASSERT_EQ(run.frames().size(), 5u);  // two prompts, the closing wait, the end
  EXPECT_EQ(testing::RowText(run.frames()[1], 7).substr(0, 16), " To use Parrotly");
  const std::string& out = run.output().bytes;
  const auto report_end = out.find("\r\n", 2) + 2;
  EXPECT_TRUE(IsReport(out.substr(0, report_end), "Disk full"));
  EXPECT_EQ(out.substr(report_end), "\r\nHit any key to return to system\r\n");
  // At the cursor where the help screen left it, row 7.
  EXPECT_EQ(run.RowText(8).substr(0, 9), "Disk full");
  EXPECT_EQ(run.keys().pending(), 0u);
}

TEST(FailureReport, AFailureBeforeTheConfigurationIsOpenedIsReported) {
  // Resolving a ConfigPath of the longest text that ends in a backslash makes
  // a text too long: that happens before the help screen regime begins.
  WholeRun run;
  run.Run(std::string(kMaxTextLength - 1, 'A') + "\\");
  EXPECT_TRUE(IsReport(run.output().bytes, "Illegal function call"));
  EXPECT_EQ(run.keys().waits, 0);
}

}  // namespace
}  // namespace parrotly
