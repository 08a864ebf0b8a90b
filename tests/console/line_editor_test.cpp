// SPDX-License-Identifier: MIT
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/failure.h"
#include "console/text_screen.h"
#include "tests/support/fake_console.h"

namespace parrotly {
namespace {

using testing::FakeConsole;
using testing::ScriptedKeyboard;

// PromptNumber: each case types keys after the prompt and reads the result.
struct PromptCase {
  // Names the case in the trace, so a failure in the loop tells which row broke.
  const char* name;
  // One string per key press, in the order the keyboard hands them out, retries included.
  std::vector<std::string> keys;
  int result;
};

// Builds the key string for an extended scan code. The cases below use 71 for Home, 75 for Left,
// 79 for End, 82 for Ins and 83 for Del.
std::string Ext(int scan) {
  return ScriptedKeyboard::Extended(scan);
}

// Splits typed text into one-character keys, so "42\r" becomes three presses, the last of them
// Enter.
std::vector<std::string> Keys(std::string_view typed) {
  std::vector<std::string> keys;
  for (char c : typed) keys.emplace_back(1, c);
  return keys;
}

// Joins key lists, so a case can mix typed text with extended keys. The left list is taken by
// value and returned, so a chain of + keeps appending in reading order.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(PromptNumber, ReadsTheTypedLine) {
  // In the insert case "13", Left and Ins put the 2 before the 3 and give 123; without Ins the 2
  // overwrites the 3 and gives 12. Ctrl+End after Home and Right cuts "23" from "123" and leaves
  // 1.
  const std::vector<PromptCase> cases = {
      {"Enter alone", Keys("\r"), 0},
      {"blanks around digits", Keys("  42  \r"), 42},
      {"rounds to nearest", Keys("2.6\r"), 3},
      {"rounds half to even", Keys("2.5\r"), 2},
      {"negative", Keys("-7\r"), -7},
      {"plus sign and fraction only", Keys("+.9\r"), 1},
      {"lowest", Keys("-32768\r"), -32768},
      {"letters ask again", Keys("E\r5\r"), 5},
      {"two values ask again", Keys("1,2\r3\r"), 3},
      {"overflow asks again", Keys("32768\r9\r"), 9},
      {"rounding into overflow asks again", Keys("32767.5\r1\r"), 1},
      {"backspace", Keys("15\b6\r"), 16},
      {"escape clears", Keys("99\x1b") + Keys("5\r"), 5},
      {"home then overwrite", Keys("23") + std::vector{Ext(71)} + Keys("1\r"), 13},
      {"insert mode", Keys("13") + std::vector{Ext(75), Ext(82)} + Keys("2\r"), 123},
      {"insert mode is off at the start of each line",
       Keys("x\r13") + std::vector{Ext(75)} + Keys("2\r"), 12},
      {"del", Keys("123") + std::vector{Ext(71), Ext(83)} + Keys("\r"), 23},
      {"ctrl+end", Keys("123") + std::vector{Ext(71), Ext(77), Ext(117)} + Keys("\r"), 1},
      {"ctrl+left and ctrl+right",
       Keys("1 2") + std::vector{Ext(115), Ext(83), Ext(116)} + Keys("\r"), 1},
      {"end after left", Keys("12") + std::vector{Ext(75), Ext(75), Ext(79)} + Keys("3\r"), 123},
      {"function keys are ignored", Keys("4") + std::vector{Ext(59), Ext(72)} + Keys("2\r"), 42},
      {"tab types spaces", Keys("1\t2\r4\r"), 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new console for each case, so no text, cursor position or leftover key carries over.
    FakeConsole console;
    for (const auto& k : c.keys) console.keyboard.Press(k);
    EXPECT_EQ(PromptNumber(console.screen, "? "), c.result);
    // Nothing may be left over: a rejected line must go on to read the retry typed after it.
    EXPECT_EQ(console.keyboard.pending(), 0u);
  }
}

// The first line, "E", is refused; the second is empty and is accepted as 0. A blank row separates
// the typed line from the message, and the prompt is written again below it.
TEST(PromptNumber, RedoFromStartLayout) {
  FakeConsole console;
  TextScreen& s = console.screen;
  console.keyboard.Type("E\r\r");
  s.MoveCursor(3, 1);
  PromptNumber(s, "Number");
  EXPECT_EQ(s.RowText(3).substr(0, 8), "NumberE ");
  EXPECT_EQ(s.RowText(4), std::string(80, ' '));
  EXPECT_EQ(s.RowText(5).substr(0, 16), "Redo from start ");
  EXPECT_EQ(s.RowText(6).substr(0, 7), "Number ");
  EXPECT_EQ(s.CursorRow(), 7);
  EXPECT_EQ(s.CursorColumn(), 1);
}

// 32768 is one above the highest accepted value, 32767. Unlike a line that is no number, it gets
// an Overflow row above the redo message, which moves the new prompt down to row 5.
TEST(PromptNumber, OverflowLayout) {
  FakeConsole console;
  TextScreen& s = console.screen;
  console.keyboard.Type("32768\r\r");
  PromptNumber(s, "N");
  EXPECT_EQ(s.RowText(1).substr(0, 6), "N32768");
  EXPECT_EQ(s.RowText(2), std::string(80, ' '));
  EXPECT_EQ(s.RowText(3).substr(0, 9), "Overflow ");
  EXPECT_EQ(s.RowText(4).substr(0, 15), "Redo from start");
  EXPECT_EQ(s.RowText(5).substr(0, 2), "N ");
}

TEST(PromptNumber, EchoShowsTheEditedText) {
  FakeConsole console;
  TextScreen& s = console.screen;
  // Two backspaces leave "12"; Home and Del then remove the 1, so 2 is both shown and returned.
  console.keyboard.Type("1234\b\b");
  console.keyboard.Press(Ext(71));
  console.keyboard.Press(Ext(83));
  console.keyboard.Type("\r");
  s.SetColor(10, 2);
  EXPECT_EQ(PromptNumber(s, ">"), 2);
  EXPECT_EQ(s.RowText(1).substr(0, 6), ">2    ");
  // The echo takes the current colours: background 2 in the high four bits and foreground 10 in
  // the low four make 0x2a.
  EXPECT_EQ(s.CellAt(1, 2).attribute, 0x2a);
}

TEST(PromptNumber, EchoWrapsAndScrollsAtTheBottom) {
  FakeConsole console;
  TextScreen& s = console.screen;
  s.SetViewport(7, 25);
  s.MoveCursor(25, 77);
  // The prompt takes columns 77 and 78, the digits 1 and 2 fill 79 and 80, and 3 wraps. The
  // backspaces wipe 4 and 5 on the wrapped row.
  console.keyboard.Type("12345\b\b\r");
  EXPECT_EQ(PromptNumber(s, "> "), 123);
  // The typed line wrapped on row 25, scrolling once; Enter scrolled again.
  EXPECT_EQ(s.RowText(23).substr(76), "> 12");
  EXPECT_EQ(s.RowText(24).substr(0, 4), "3   ");
  EXPECT_EQ(s.CursorRow(), 25);
}

// Records where the cursor stands each time the screen is shown.
class CursorDisplay : public Display {
 public:
  // Stores row and column as a pair, so the test can tell where the user would see the cursor
  // while keys are awaited.
  void Present(const TextScreen& screen) override {
    shown.emplace_back(screen.CursorRow(), screen.CursorColumn());
  }
  void Beep() override {}
  std::vector<std::pair<int, int>> shown;
};

TEST(PromptNumber, EditsALineThatStartsAfterAFullRow) {
  CursorDisplay display;
  ScriptedKeyboard keyboard;
  TextScreen s(display, keyboard);
  s.SetViewport(7, 25);
  // The prompt has ten characters, so from column 71 it ends exactly in column 80 and the typed
  // line has to start on a fresh row.
  s.MoveCursor(25, 71);
  keyboard.Type("12");
  keyboard.Press(Ext(71));  // Home, then overwrite the first digit
  keyboard.ThenType("3\r");
  EXPECT_EQ(PromptNumber(s, "Number? _:"), 32);
  // The prompt filled row 25; the typed line wrapped (one scroll), Enter
  // scrolled once more.
  EXPECT_EQ(s.RowText(23).substr(70), "Number? _:");
  EXPECT_EQ(s.RowText(24).substr(0, 3), "32 ");
  // After Home the cursor showed on the first digit, not at the prompt's end.
  ASSERT_EQ(display.shown.size(), 1u);
  EXPECT_EQ(display.shown[0], std::make_pair(25, 1));
}

TEST(PromptNumber, CursorShowsOnlyWhileWaiting) {
  FakeConsole console;
  TextScreen& s = console.screen;
  console.keyboard.ThenType("1").ThenType("\r");
  EXPECT_EQ(s.Cursor(), CursorShape::kHidden);
  PromptNumber(s, "");
  EXPECT_EQ(s.Cursor(), CursorShape::kHidden);
  // The two keys are scripted as separate batches, and each wait has to show the screen.
  EXPECT_GE(console.display.presents, 2);
}

// Exactly one beep for 256 blanks means the last of them was refused. Enter still ends the line,
// and a line of blanks reads as 0.
TEST(PromptNumber, TooLongLineBeeps) {
  FakeConsole console;
  console.keyboard.Type(std::string(256, ' ') + "\r");
  EXPECT_EQ(PromptNumber(console.screen, ""), 0);
  EXPECT_EQ(console.display.beeps, 1);
}

// Left puts the cursor on the 2, yet the break mark must follow the whole typed text, not
// overwrite it. The keys after Ctrl+C are thrown away in a single discard.
TEST(PromptNumber, CtrlCBreaksTheRun) {
  FakeConsole console;
  TextScreen& s = console.screen;
  console.keyboard.Type("12");
  console.keyboard.Press(Ext(75));
  console.keyboard.Type(
      "\x03"
      "99\r");
  // Caught by hand because the reason inside the exception is checked too, not just its type.
  try {
    PromptNumber(s, "? ");
    ADD_FAILURE() << "no break";
  } catch (const RunStopped& stop) {
    EXPECT_EQ(stop.why, RunStopped::Why::kBreak);
  }
  EXPECT_EQ(s.RowText(1).substr(0, 12), "? 12*Break* ");
  EXPECT_EQ(console.keyboard.pending(), 0u);
  EXPECT_EQ(console.keyboard.discards, 1);
}

// Input that ends before Enter must not pass for a finished line: "12" is not returned as a
// number.
TEST(PromptNumber, EndOfInputStopsTheRun) {
  FakeConsole console;
  console.keyboard.Type("12");
  EXPECT_THROW(PromptNumber(console.screen, ""), RunStopped);
}

}  // namespace
}  // namespace parrotly
