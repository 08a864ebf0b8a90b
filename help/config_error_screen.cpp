// SPDX-License-Identifier: MIT
#include "help/config_error_screen.h"

#include <array>
#include <string_view>

#include "console/dos_look.h"
#include "console/line_editor.h"
#include "console/string_rules.h"
#include "console/text_screen.h"

namespace parrotly {

namespace {

// "\xC4" is glyph::kSingleHorizontal; the arrows are "<" and three of it.
constexpr std::array<std::string_view, 18> kConfigHelp{{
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

}  // namespace

// Draws the box and its shadow first, then writes the message over it, since the fill would wipe
// out text written earlier. Each of the two pages ends in PressEnterPrompt, which waits and then
// clears the screen for what follows.
void ConfigErrorScreen(TextScreen& s) {
  s.SetColor(kBlack, kRed);
  s.MoveCursor(13, 17);
  s.WriteSpaces(47);
  // Spaces show the red background and full blocks the black foreground, so one colour setting
  // draws both box and shadow.
  const std::string shadow_right = RepeatChar(2, glyph::kFullBlock);
  for (int row = 14; row <= 16; ++row) {
    s.MoveCursor(row, 17);
    s.WriteSpaces(47);
    s.WriteText(shadow_right);
    s.EndLine();
  }
  // The box covers columns 17 to 63 and the side shadow 64 and 65. Starting at 19, 47 blocks end
  // at 65 too, which closes the corner.
  s.MoveCursor(17, 19);
  s.WriteText(RepeatChar(47, glyph::kFullBlock));
  s.EndLine();

  s.SetColor(kYellow + kBlink);
  s.MoveCursor(14, 24);
  s.WriteText("ERROR! ");
  s.SetColor(kBrightWhite);
  s.WriteText("Something's wrong with your");
  s.EndLine();
  // The 19 characters fill columns 31 to 49, centred on column 40 like the box.
  s.MoveCursor(15, 31);
  s.WriteText("Configuration File!");
  PressEnterPrompt(s);

  // No colour is set here: the page relies on the bright white that the prompt leaves behind.
  for (std::string_view line : kConfigHelp) {
    s.WriteText(line);
    s.EndLine();
  }
  PressEnterPrompt(s);
}

// Builds "Press [E]nter to Continue" in pieces, one for each colour change; its 25 characters take
// columns 28 to 52.
void PressEnterPrompt(TextScreen& s) {
  s.MoveCursor(25, 28);
  s.SetColor(kLightGreen, kLightGreen);
  s.WriteText("Press ");
  s.SetColor(kYellow);
  s.WriteText("[");
  s.SetColor(kBrightWhite);
  s.WriteText("E");
  s.SetColor(kYellow);
  s.WriteText("]");
  s.SetColor(kLightGreen);
  // The last piece is passed as the prompt of an input, which holds the page until the user
  // answers; clearing any sooner would take it away unread.
  PromptNumber(s, "nter to Continue");  // the number typed is not used
  s.ClearScreen();
  s.SetColor(kBrightWhite);
}

}  // namespace parrotly
