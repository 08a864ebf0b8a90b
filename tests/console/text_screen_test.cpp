#include "console/text_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/failure.h"
#include "tests/support/fake_console.h"

namespace parrotly {
namespace {

using testing::FakeConsole;
using testing::ScriptedKeyboard;

// Fills the whole screen with a recognisable character so that tests can
// tell written cells from cells left alone.
void Fill(TextScreen& s, char c) {
  s.SetViewport(1, 25);
  s.MoveCursor(1, 1);
  for (int i = 0; i < 25 * 80 - 1; ++i) s.WriteText(std::string(1, c));
  s.SetViewport(1, 24);
}

struct CursorCase {
  const char* name;
  std::function<void(TextScreen&)> act;
  int row;
  int column;
};

TEST(TextScreen, CursorRules) {
  const std::vector<CursorCase> cases = {
      {"80 characters leave the wrap pending",
       [](TextScreen& s) { s.WriteText(std::string(80, 'x')); }, 1, 81},
      {"then EndLine moves one row",
       [](TextScreen& s) {
         s.WriteText(std::string(80, 'x'));
         s.EndLine();
       },
       2, 1},
      {"text that does not fit starts a row",
       [](TextScreen& s) {
         s.MoveCursor(1, 75);
         s.WriteText("0123456789");
       },
       2, 11},
      {"text that fits exactly stays on the row",
       [](TextScreen& s) {
         s.MoveCursor(1, 75);
         s.WriteText("012345");
       },
       1, 81},
      {"empty text at the pending column writes nothing",
       [](TextScreen& s) {
         s.WriteText(std::string(80, 'x'));
         s.WriteText("");
       },
       1, 81},
      {"a character at the pending column wraps first",
       [](TextScreen& s) {
         s.WriteText(std::string(80, 'x'));
         s.WriteText("y");
       },
       2, 2},
      {"a text longer than a row runs on from column 1",
       [](TextScreen& s) {
         s.MoveCursor(1, 5);
         s.WriteText(std::string(100, 'x'));
       },
       3, 21},
      {"TabTo(80) from column 2",
       [](TextScreen& s) {
         s.MoveCursor(1, 2);
         s.TabTo(80);
       },
       1, 80},
      {"TabTo(4) from column 10 ends the row",
       [](TextScreen& s) {
         s.MoveCursor(1, 10);
         s.TabTo(4);
       },
       2, 4},
      {"TabTo(4) from column 4 writes nothing",
       [](TextScreen& s) {
         s.MoveCursor(1, 4);
         s.TabTo(4);
       },
       1, 4},
      {"TabTo at the pending column ends the row",
       [](TextScreen& s) {
         s.WriteText(std::string(80, 'x'));
         s.TabTo(80);
       },
       2, 80},
      {"TabTo(0) aims at column 1",
       [](TextScreen& s) {
         s.MoveCursor(1, 3);
         s.TabTo(0);
       },
       2, 1},
      {"TabTo(85) aims at column 5", [](TextScreen& s) { s.TabTo(85); }, 1, 5},
      {"WriteSpaces(0)", [](TextScreen& s) { s.WriteSpaces(0); }, 1, 1},
      {"WriteSpaces(80) writes nothing", [](TextScreen& s) { s.WriteSpaces(80); }, 1, 1},
      {"WriteSpaces(81) writes one", [](TextScreen& s) { s.WriteSpaces(81); }, 1, 2},
      {"WriteSpaces(-3) writes nothing", [](TextScreen& s) { s.WriteSpaces(-3); }, 1, 1},
      {"WriteSpaces runs on without the fit rule",
       [](TextScreen& s) {
         s.MoveCursor(1, 70);
         s.WriteSpaces(20);
       },
       2, 10},
      {"a tab character goes to the next tab stop", [](TextScreen& s) { s.WriteText("\t"); }, 1, 9},
      {"a tab at a tab stop still writes", [](TextScreen& s) { s.WriteText("12345678\t"); }, 1, 17},
      {"a tab from column 73 reaches the pending column",
       [](TextScreen& s) {
         s.MoveCursor(1, 73);
         s.WriteText("\t");
       },
       1, 81},
      {"carriage return and line feed end the line", [](TextScreen& s) { s.WriteText("ab\rc\nd"); },
       3, 2},
      {"code 11 goes home",
       [](TextScreen& s) {
         s.MoveCursor(5, 5);
         s.WriteText("\x0b");
       },
       1, 1},
      {"code 28 from column 80 goes to the next row",
       [](TextScreen& s) {
         s.MoveCursor(3, 80);
         s.WriteText("\x1c");
       },
       4, 1},
      {"code 28 on the bottom row stays",
       [](TextScreen& s) {
         s.MoveCursor(24, 80);
         s.WriteText("\x1c");
       },
       24, 80},
      {"code 29 from column 1 goes to the row above",
       [](TextScreen& s) {
         s.MoveCursor(3, 1);
         s.WriteText("\x1d");
       },
       2, 80},
      {"code 29 on the top row stays", [](TextScreen& s) { s.WriteText("\x1d"); }, 1, 1},
      {"code 30 and 31 move rows within the viewport",
       [](TextScreen& s) { s.WriteText("\x1e\x1f\x1f\x1e\x1f"); }, 3, 1},
      {"EndLine on row 25 below the viewport scrolls at its bottom",
       [](TextScreen& s) {
         s.MoveCursor(25, 28);
         s.EndLine();
       },
       24, 1},
      {"SetViewport puts the cursor at its top", [](TextScreen& s) { s.SetViewport(7, 25); }, 7, 1},
      {"ClearScreen homes to the viewport top",
       [](TextScreen& s) {
         s.SetViewport(7, 25);
         s.MoveCursor(20, 20);
         s.ClearScreen();
       },
       7, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole console;
    c.act(console.screen);
    EXPECT_EQ(console.screen.CursorRow(), c.row);
    EXPECT_EQ(console.screen.CursorColumn(), c.column);
  }
}

TEST(TextScreen, TextThatDoesNotFitLeavesTheRowEndAlone) {
  FakeConsole console;
  TextScreen& s = console.screen;
  Fill(s, '.');
  s.MoveCursor(1, 75);
  s.WriteText("0123456789");
  EXPECT_EQ(s.RowText(1).substr(74), "......");
  EXPECT_EQ(s.RowText(2).substr(0, 11), "0123456789.");
}

TEST(TextScreen, ScrollingMovesOnlyTheViewport) {
  FakeConsole console;
  TextScreen& s = console.screen;
  s.SetViewport(1, 25);
  for (int r = 1; r <= 25; ++r) {
    s.MoveCursor(r, 1);
    s.WriteText("row " + std::to_string(r));
  }
  s.SetViewport(7, 25);
  s.SetColor(15, 10);
  s.MoveCursor(25, 1);
  s.EndLine();
  EXPECT_EQ(s.CursorRow(), 25);
  EXPECT_EQ(s.RowText(6).substr(0, 5), "row 6");
  EXPECT_EQ(s.RowText(7).substr(0, 5), "row 8");
  EXPECT_EQ(s.RowText(24).substr(0, 6), "row 25");
  EXPECT_EQ(s.RowText(25), std::string(80, ' '));
  EXPECT_EQ(s.CellAt(25, 1).attribute, 47);  // the new row takes the current look
  EXPECT_EQ(s.CellAt(24, 1).attribute, 7);   // moved rows keep theirs
}

TEST(TextScreen, ClearScreenClearsViewportAndRow25Only) {
  FakeConsole console;
  TextScreen& s = console.screen;
  Fill(s, '#');
  s.SetViewport(7, 20);
  s.SetColor(15, 10);
  s.ClearScreen();
  EXPECT_EQ(s.RowText(6), std::string(80, '#'));
  EXPECT_EQ(s.RowText(7), std::string(80, ' '));
  EXPECT_EQ(s.RowText(20), std::string(80, ' '));
  EXPECT_EQ(s.RowText(21), std::string(80, '#'));
  EXPECT_EQ(s.RowText(25), std::string(80, ' '));
  EXPECT_EQ(s.CellAt(25, 80).attribute, 47);
}

TEST(TextScreen, LookOfTheCurrentPair) {
  struct Case {
    int fore, back, attribute;
  };
  const std::vector<Case> cases = {{7, 0, 7},    {7, 1, 23},   {15, 1, 31},   {15, 10, 47},
                                   {14, 10, 46}, {10, 10, 42}, {30, 10, 174}, {0, 4, 64},
                                   {30, 4, 206}, {15, 4, 79}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fore) + "," + std::to_string(c.back));
    FakeConsole console;
    console.screen.SetColor(c.fore, c.back);
    console.screen.WriteText("x");
    EXPECT_EQ(console.screen.CellAt(1, 1).attribute, c.attribute);
  }
}

TEST(TextScreen, OutOfRangeCallsFailAndChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(TextScreen&)> act;
  };
  const std::vector<Case> cases = {
      {"SetColor(32)", [](TextScreen& s) { s.SetColor(32); }},
      {"SetColor(7, 16)", [](TextScreen& s) { s.SetColor(7, 16); }},
      {"SetColor(-1)", [](TextScreen& s) { s.SetColor(-1); }},
      {"SetColor(7, 99) keeps the fore too", [](TextScreen& s) { s.SetColor(14, 99); }},
      {"MoveCursor above the viewport",
       [](TextScreen& s) {
         s.SetViewport(7, 25);
         s.MoveCursor(3, 1);
       }},
      {"MoveCursor column 0", [](TextScreen& s) { s.MoveCursor(std::nullopt, 0); }},
      {"MoveCursor column 81", [](TextScreen& s) { s.MoveCursor(2, 81); }},
      {"MoveCursor row 24 past a viewport ending at 20",
       [](TextScreen& s) {
         s.SetViewport(1, 20);
         s.MoveCursor(24, 1);
       }},
      {"SetViewport(0, 25)", [](TextScreen& s) { s.SetViewport(0, 25); }},
      {"SetViewport(8, 7)", [](TextScreen& s) { s.SetViewport(8, 7); }},
      {"SetViewport(1, 26)", [](TextScreen& s) { s.SetViewport(1, 26); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole console;
    TextScreen& s = console.screen;
    try {
      c.act(s);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& f) {
      EXPECT_EQ(f.number(), kIllegalFunctionCall);
    }
    EXPECT_EQ(s.ForeColor(), 7);
    EXPECT_EQ(s.BackColor(), 0);
  }
}

TEST(TextScreen, AcceptedMovesAndColours) {
  FakeConsole console;
  TextScreen& s = console.screen;
  s.MoveCursor(25, 28);  // row 25 is always reachable
  EXPECT_EQ(s.CursorRow(), 25);
  s.SetColor(15, 10);
  s.SetColor(30);
  EXPECT_EQ(s.ForeColor(), 30);
  EXPECT_EQ(s.BackColor(), 10);
  s.MoveCursor(std::nullopt, 3);
  EXPECT_EQ(s.CursorRow(), 25);
  EXPECT_EQ(s.CursorColumn(), 3);
}

TEST(TextScreen, BeepPutsNothingInACell) {
  FakeConsole console;
  console.screen.WriteText("a\ab");
  EXPECT_EQ(console.display.beeps, 1);
  EXPECT_EQ(console.screen.RowText(1).substr(0, 3), "ab ");
}

TEST(TextScreen, ConsoleOutputMovesLikeADosProgram) {
  FakeConsole console;
  TextScreen& s = console.screen;
  s.SetViewport(7, 25);
  s.WriteConsoleOutput("\r\nFile not found\r\n");
  EXPECT_EQ(s.RowText(8).substr(0, 14), "File not found");
  EXPECT_EQ(s.CursorRow(), 9);
  EXPECT_EQ(s.CursorColumn(), 1);
  s.WriteConsoleOutput("ab\ncd");  // a line feed alone keeps the column
  EXPECT_EQ(s.RowText(10).substr(0, 4), "  cd");
}

// PromptNumber: each case types keys after the prompt and reads the result.
struct PromptCase {
  const char* name;
  std::vector<std::string> keys;
  int result;
};

std::string Ext(int scan) {
  return ScriptedKeyboard::Extended(scan);
}

std::vector<std::string> Keys(std::string_view typed) {
  std::vector<std::string> keys;
  for (char c : typed) keys.emplace_back(1, c);
  return keys;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(PromptNumber, ReadsTheTypedLine) {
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
    FakeConsole console;
    for (const auto& k : c.keys) console.keyboard.Press(k);
    EXPECT_EQ(console.screen.PromptNumber("? "), c.result);
    EXPECT_EQ(console.keyboard.pending(), 0u);
  }
}

TEST(PromptNumber, RedoFromStartLayout) {
  FakeConsole console;
  TextScreen& s = console.screen;
  console.keyboard.Type("E\r\r");
  s.MoveCursor(3, 1);
  s.PromptNumber("Number");
  EXPECT_EQ(s.RowText(3).substr(0, 8), "NumberE ");
  EXPECT_EQ(s.RowText(4), std::string(80, ' '));
  EXPECT_EQ(s.RowText(5).substr(0, 16), "Redo from start ");
  EXPECT_EQ(s.RowText(6).substr(0, 7), "Number ");
  EXPECT_EQ(s.CursorRow(), 7);
  EXPECT_EQ(s.CursorColumn(), 1);
}

TEST(PromptNumber, OverflowLayout) {
  FakeConsole console;
  TextScreen& s = console.screen;
  console.keyboard.Type("32768\r\r");
  s.PromptNumber("N");
  EXPECT_EQ(s.RowText(1).substr(0, 6), "N32768");
  EXPECT_EQ(s.RowText(2), std::string(80, ' '));
  EXPECT_EQ(s.RowText(3).substr(0, 9), "Overflow ");
  EXPECT_EQ(s.RowText(4).substr(0, 15), "Redo from start");
  EXPECT_EQ(s.RowText(5).substr(0, 2), "N ");
}

TEST(PromptNumber, EchoShowsTheEditedText) {
  FakeConsole console;
  TextScreen& s = console.screen;
  console.keyboard.Type("1234\b\b");
  console.keyboard.Press(Ext(71));
  console.keyboard.Press(Ext(83));
  console.keyboard.Type("\r");
  s.SetColor(10, 2);
  EXPECT_EQ(s.PromptNumber(">"), 2);
  EXPECT_EQ(s.RowText(1).substr(0, 6), ">2    ");
  EXPECT_EQ(s.CellAt(1, 2).attribute, 0x2a);
}

TEST(PromptNumber, EchoWrapsAndScrollsAtTheBottom) {
  FakeConsole console;
  TextScreen& s = console.screen;
  s.SetViewport(7, 25);
  s.MoveCursor(25, 77);
  console.keyboard.Type("12345\b\b\r");
  EXPECT_EQ(s.PromptNumber("> "), 123);
  // The typed line wrapped on row 25, scrolling once; Enter scrolled again.
  EXPECT_EQ(s.RowText(23).substr(76), "> 12");
  EXPECT_EQ(s.RowText(24).substr(0, 4), "3   ");
  EXPECT_EQ(s.CursorRow(), 25);
}

// Records where the cursor stands each time the screen is shown.
class CursorDisplay : public Display {
 public:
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
  s.MoveCursor(25, 71);
  keyboard.Type("12");
  keyboard.Press(Ext(71));  // Home, then overwrite the first digit
  keyboard.ThenType("3\r");
  EXPECT_EQ(s.PromptNumber("Number? _:"), 32);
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
  s.PromptNumber("");
  EXPECT_EQ(s.Cursor(), CursorShape::kHidden);
  EXPECT_GE(console.display.presents, 2);
}

TEST(PromptNumber, TooLongLineBeeps) {
  FakeConsole console;
  console.keyboard.Type(std::string(256, ' ') + "\r");
  EXPECT_EQ(console.screen.PromptNumber(""), 0);
  EXPECT_EQ(console.display.beeps, 1);
}

TEST(PromptNumber, CtrlCBreaksTheRun) {
  FakeConsole console;
  TextScreen& s = console.screen;
  console.keyboard.Type("12");
  console.keyboard.Press(Ext(75));
  console.keyboard.Type(
      "\x03"
      "99\r");
  try {
    s.PromptNumber("? ");
    ADD_FAILURE() << "no break";
  } catch (const RunStopped& stop) {
    EXPECT_EQ(stop.why, RunStopped::Why::kBreak);
  }
  EXPECT_EQ(s.RowText(1).substr(0, 12), "? 12*Break* ");
  EXPECT_EQ(console.keyboard.pending(), 0u);
  EXPECT_EQ(console.keyboard.discards, 1);
}

TEST(PromptNumber, EndOfInputStopsTheRun) {
  FakeConsole console;
  console.keyboard.Type("12");
  EXPECT_THROW(console.screen.PromptNumber(""), RunStopped);
}

}  // namespace
}  // namespace parrotly
