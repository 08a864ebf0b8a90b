#pragma once

// The error box and the help page as their tables give them, cell for cell.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "tests/support/run_fixture.h"

namespace parrotly::testing::error_screen {

// Attribute bytes of the looks on this screen.
inline constexpr std::uint8_t kWhiteOnGreen = 47;
inline constexpr std::uint8_t kYellowOnGreen = 46;
inline constexpr std::uint8_t kLightGreenOnGreen = 42;
inline constexpr std::uint8_t kRed = 64;  // black on red: spaces show red, the block black
inline constexpr std::uint8_t kBlinkingYellowOnRed = 206;
inline constexpr std::uint8_t kWhiteOnRed = 79;
inline constexpr std::uint8_t kBlock = 219;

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

// The help page as its table gives it; "\xC4" is the horizontal line, 196.
constexpr std::array<std::pair<const char*, size_t>, 18> kHelpLines{{
    {" To use Parrotly, you must configure OLX to call a batch file as your editor.", 77},
    {" EXAMPLE EDIT.BAT:", 18},
    {"", 0},
    {" @Echo Off", 10},
    {" Parrotly C:\\Olx\\    <\xC4\xC4\xC4 Path to Config.Olx (note the trailing back slash!)", 76},
    {" Q New.Msg           <\xC4\xC4\xC4 Call your editor here", 47},
    {"", 0},
    {" If you use Silly Li'l Mail Reader (SLMR) or some other mail reader instead", 75},
    {" of OLX, Parrotly should still work if you make a custom config file for it.", 76},
    {" Your command line should be: Parrotly [Path][FileName], with *NO* trailing", 75},
    {" backslash. For example: Parrotly C:\\Slmr\\Myconfig.Cfg", 54},
    {"", 0},
    {" In the custom configuration file, you must include the following", 65},
    {" information, in the following format:", 38},
    {"", 0},
    {" WORK         = C:\\JUNK    <\xC4\xC4\xC4 Your 'work' directory", 53},
    {" QUOTEDFILE   = OLD.MSG    <\xC4\xC4\xC4 Original message file", 53},
    {" REPLYFILE    = NEW.MSG    <\xC4\xC4\xC4 Reply message file", 50},
}};

inline ExpectedScreen HelpPage() {
  ExpectedScreen page;
  // The prompt's ClearScreen ran in light green on green; the lines are
  // written in bright white on green.
  page.Fill(7, 25, kLightGreenOnGreen);
  int row = 7;
  for (const auto& [text, length] : kHelpLines) {
    EXPECT_EQ(std::string(text).size(), length) << text;
    page.Put(row++, 1, text, kWhiteOnGreen);
  }
  PutPrompt(page, 25);
  return page;
}

}  // namespace parrotly::testing::error_screen
