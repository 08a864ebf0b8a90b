// SPDX-License-Identifier: MIT
#pragma once

// The error box and the help page as the program draws them, cell for cell.

#include <array>
#include <cstdint>
#include <string>

#include "tests/support/run_fixture.h"

namespace parrotly::testing::error_screen {

// Black on red: spaces show red, the block black.
inline constexpr std::uint8_t kRed = kBlackOnRed;
inline constexpr std::uint8_t kBlock = glyph::kFullBlock;

// The prompt's pieces from column start of the row.
inline void PutPrompt(ExpectedScreen& screen, int row) {
  screen.Put(row, 28, "Press ", kLightGreenOnGreen)
      .Put(row, 34, "[", kYellowOnGreen)
      .Put(row, 35, "E", kWhiteOnGreen)
      .Put(row, 36, "]", kYellowOnGreen)
      .Put(row, 37, "nter to Continue", kLightGreenOnGreen);
}

// The error box while the first prompt waits, row for row as its table.
inline ExpectedScreen ErrorBox() {
  ExpectedScreen box;
  box.Fill(7, 25, kWhiteOnGreen);
  box.Run(13, 17, 63, ' ', kRed);
  box.Run(14, 17, 23, ' ', kRed)
      .Put(14, 24, "ERROR! ", kBlinkingYellowOnRed)
      .Put(14, 31, "Something's wrong with your", kWhiteOnRed)
      .Run(14, 58, 63, ' ', kRed);
  for (int row = 14; row <= 16; ++row) box.Run(row, 64, 65, kBlock, kRed);
  box.Run(15, 17, 30, ' ', kRed)
      .Put(15, 31, "Configuration File!", kWhiteOnRed)
      .Run(15, 50, 63, ' ', kRed);
  box.Run(16, 17, 63, ' ', kRed);
  box.Run(17, 19, 65, kBlock, kRed);
  PutPrompt(box, 25);
  return box;
}

// The help page as its table gives it; "\xC4" is glyph::kSingleHorizontal.
constexpr std::array<const char*, 18> kHelpLines{{
    " To use Parrotly, you must configure OLX to call a batch file as your editor.",
    " EXAMPLE EDIT.BAT:",
    "",
    " @Echo Off",
    " Parrotly C:\\Olx\\    <\xC4\xC4\xC4 Path to Config.Olx (note the trailing back slash!)",
    " Q New.Msg           <\xC4\xC4\xC4 Call your editor here",
    "",
    " If you use Silly Li'l Mail Reader (SLMR) or some other mail reader instead",
    " of OLX, Parrotly should still work if you make a custom config file for it.",
    " Your command line should be: Parrotly [Path][FileName], with *NO* trailing",
    " backslash. For example: Parrotly C:\\Slmr\\Myconfig.Cfg",
    "",
    " In the custom configuration file, you must include the following",
    " information, in the following format:",
    "",
    " WORK         = C:\\JUNK    <\xC4\xC4\xC4 Your 'work' directory",
    " QUOTEDFILE   = OLD.MSG    <\xC4\xC4\xC4 Original message file",
    " REPLYFILE    = NEW.MSG    <\xC4\xC4\xC4 Reply message file",
}};

inline ExpectedScreen HelpPage() {
  ExpectedScreen page;
  // The prompt's ClearScreen ran in light green on green; the lines are
  // written in bright white on green.
  page.Fill(7, 25, kLightGreenOnGreen);
  int row = 7;
  for (const char* text : kHelpLines) page.Put(row++, 1, text, kWhiteOnGreen);
  PutPrompt(page, 25);
  return page;
}

}  // namespace parrotly::testing::error_screen
