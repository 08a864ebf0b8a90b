// SPDX-License-Identifier: MIT
#include "driver/main_sequence.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "console/text_files.h"
#include "tests/support/run_fixture.h"

namespace parrotly {
namespace {

using testing::CellDifferences;
using testing::ExpectedScreen;
using testing::WholeRun;

TEST(FormConfigPath, TakesTheCommandLineText) {
  struct Case {
    const char* name;
    std::string command_line;
    std::string config_path;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"spaces only", "   ", ""},
      {"leading space dropped, trailing kept", " c:\\olx\\ ", "C:\\OLX\\ "},
      {"directory", "c:\\olx\\", "C:\\OLX\\"},
      {"a leading tab stays", "\tc:\\x", "\tC:\\X"},
      {"ends at CR", "c:\\a\rb", "C:\\A"},
      {"ends at NUL", std::string("c:\\a\0b", 6), "C:\\A"},
      {"spaces then CR", "  \rc:\\x", ""},
      {"only a to z change", "c:\\caf\x82 [x]~{z}.cfg", "C:\\CAF\x82 [X]~{Z}.CFG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormConfigPath(c.command_line), c.config_path);
  }
}

// The banner as the run leaves it: light grey on blue, the title and the
// copyright notice bright white on blue together with the spaces of the tab
// before each.
ExpectedScreen ExpectedBanner() {
  constexpr std::uint8_t kGrey = testing::kGreyOnBlue;
  constexpr std::uint8_t kWhite = testing::kWhiteOnBlue;
  ExpectedScreen banner;
  banner.Fill(1, 6, kGrey);
  using namespace glyph;
  banner.Run(1, 1, 1, kTopLeft, kGrey).Run(1, 2, 79, kHorizontal, kGrey);
  banner.Run(1, 80, 80, kTopRight, kGrey);
  for (int row = 2; row <= 5; ++row) {
    banner.Run(row, 1, 1, kVertical, kGrey).Run(row, 80, 80, kVertical, kGrey);
  }
  banner.Run(6, 1, 1, kBottomLeft, kGrey).Run(6, 2, 79, kHorizontal, kGrey);
  banner.Run(6, 80, 80, kBottomRight, kGrey);

  const std::string board = "The Parrot's Perch BBS";
  banner.Put(3, 4, board, kGrey);
  banner.Run(3, 4 + static_cast<int>(board.size()), 33, ' ', kWhite);
  banner.Put(3, 34, "Parrotly v1.0", kWhite);
  banner.Put(3, 72, "PerchNet", kGrey);

  const std::string telephone = "(555) 014-2790";
  banner.Put(4, 4, telephone, kGrey);
  banner.Run(4, 4 + static_cast<int>(telephone.size()), 30, ' ', kWhite);
  banner.Put(4, 31, "(C) Copyright 1994 Perch Software Works", kWhite);
  banner.Put(4, 71, "7:314/159", kGrey);
  return banner;
}

TEST(MainSequence, TypicalRunReadsEverythingAndWritesTheReply) {
  WholeRun run;
  run.WriteTypicalSetting({"First line.", "", "Third line."});
  run.keys().ThenType("1");
  run.Run("c:\\olx\\");

  const RunValues& v = run.values();
  EXPECT_EQ(v.ConfigPath, "C:\\OLX\\Config.Olx");
  EXPECT_EQ(v.names.WorkDir, "C:\\WORK\\");
  EXPECT_EQ(v.names.QuotedFile, "OLD.MSG");
  EXPECT_EQ(v.names.ReplyFile, "NEW.MSG");
  EXPECT_EQ(v.header.ToName, WholeRun::kToName);
  EXPECT_EQ(v.header.FromName, WholeRun::kFromName);
  EXPECT_EQ(v.header.Subject, WholeRun::kSubject);
  EXPECT_EQ(v.lines, (MessageLines{"First line.", "", "Third line."}));
  EXPECT_EQ(v.style, QuoteStyle::kSimple);
  EXPECT_EQ(v.error_trap, ErrorTrap::ToFinish);
  EXPECT_EQ(run.output().bytes, "");
  EXPECT_EQ(run.ReadFile("WORK\\NEW.MSG"),
            "Quoting Captain Flint in a message to Polly Perch, re: Crackers\r\n\r\n"
            "First line.\r\n\r\nThird line.\r\n");

  // The menu waited in the green working area below the banner.
  ASSERT_GE(run.frames().size(), 1u);
  ExpectedScreen expected = ExpectedBanner();
  EXPECT_EQ(CellDifferences(expected, run.frames()[0], 1, 6), "");
  for (int row = 7; row <= 25; ++row) {
    EXPECT_EQ(run.frames()[0].At(row, 80).attribute & 0x70, kGreen << 4) << "row " << row;
  }

  // Finish: light grey on black, cursor at row 25, column 1, nothing cleared.
  const TextScreen& s = run.screen();
  EXPECT_EQ(s.ForeColor(), 7);
  EXPECT_EQ(s.BackColor(), 0);
  EXPECT_EQ(s.CursorRow(), 25);
  EXPECT_EQ(s.CursorColumn(), 1);
  EXPECT_EQ(CellDifferences(expected, run.Now(), 1, 6), "");

  // Every channel was closed: 1, 2 and 3 can be opened again.
  run.files().OpenOutput("C:\\WORK\\NEW.MSG", 1);
  run.files().OpenInput("C:\\WORK\\OLD.MSG", 2);
  run.files().OpenInput("C:\\OLX\\CONFIG.OLX", 3);
  run.files().CloseAll();
}

TEST(MainSequence, StartUpLeavesTheBannerAndAGreenWorkingArea) {
  // A configuration that names no work directory: Header.Dat is missing, and
  // the report is written to standard output, which leaves the screen as the
  // start-up and the cleared working area made it.
  WholeRun run;
  run.WriteLines("OLX\\CONFIG.OLX", {});
  run.Run("C:\\OLX\\");
  ExpectedScreen expected = ExpectedBanner();
  expected.Fill(7, 25, testing::kWhiteOnGreen);
  EXPECT_EQ(CellDifferences(expected, run.Now(), 1, 25), "");
  EXPECT_EQ(run.screen().ViewTop(), 7);
  EXPECT_EQ(run.screen().ViewBottom(), 25);
  EXPECT_EQ(run.screen().ForeColor(), 15);
  EXPECT_EQ(run.screen().BackColor(), 10);
}

// A read that takes longer than a moment (the run's clock moves 40 ms a
// block here) sends the screen as it stands, the banner over the cleared
// working area, before the menu; a quick run sends nothing before the menu
// waits for a key.
TEST(MainSequence, ALongReadSendsTheBannerBeforeTheMenu) {
  for (const bool slow : {false, true}) {
    SCOPED_TRACE(slow ? "a slow read" : "a quick read");
    WholeRun run;
    run.WriteTypicalSetting();
    // Byte 0s are dropped as if not there: six blocks for one line.
    run.WriteFile("WORK\\OLD.MSG",
                  std::string(6 * TextFiles::kBufferSize, '\0') + "Hello there.\r\n");
    if (slow)
      run.file_system().on_read = [&] { run.clock().Advance(std::chrono::milliseconds(40)); };
    run.keys().ThenType("1");
    run.Run("C:\\OLX\\");
    ASSERT_GE(run.frames().size(), 2u);
    const Frame& first = run.frames().front();
    ExpectedScreen expected = ExpectedBanner();
    expected.Fill(7, 25, testing::kWhiteOnGreen);
    if (slow) {
      EXPECT_EQ(CellDifferences(expected, first, 1, 25), "");
    } else {
      EXPECT_NE(testing::RowText(first, 13).find("Which style?"), std::string::npos);
    }
    EXPECT_EQ(run.ReadFile("WORK\\NEW.MSG").value_or(""),
              std::string(WholeRun::kSimpleHeader) + "\r\n\r\nHello there.\r\n");
  }
}

TEST(MainSequence, BannerFieldsStayInsideTheBox) {
  // Every later screen lives below row 6 whatever happens: a run that ends on
  // the help screen leaves the same banner as a good run.
  WholeRun run;
  run.keys().ThenType("\r").ThenType("\r");
  run.Run("");
  ASSERT_GE(run.frames().size(), 2u);
  for (size_t i = 0; i < run.frames().size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(CellDifferences(ExpectedBanner(), run.frames()[i], 1, 6), "");
  }
}

}  // namespace
}  // namespace parrotly
