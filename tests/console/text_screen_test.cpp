// SPDX-License-Identifier: MIT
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

// Fills the whole screen with a recognisable character so that tests can
// tell written cells from cells left alone.
void Fill(TextScreen& s, char c) {
  s.SetViewport(1, 25);
  s.MoveCursor(1, 1);
  // One character per call keeps the fit rule out of the fill. The count is 25 * 80 - 1 = 1999, so
  // the cursor ends on row 25, column 80, and that last cell stays unwritten.
  for (int i = 0; i < 25 * 80 - 1; ++i) s.WriteText(std::string(1, c));
  // Going back to the starting viewport also moves the cursor to row 1, column 1, so a test must
  // place it again before it writes elsewhere.
  s.SetViewport(1, 24);
}

// One action on a new screen and the cursor position it must leave. A column of 81 stands for the
// pending wrap: the row is full, and the move to the next row waits for more output.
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
         // The cursor is at column 81 of row 1 when EndLine comes. It must go to row 2, not 3: the
         // pending wrap is no row end of its own.
         s.WriteText(std::string(80, 'x'));
         s.EndLine();
       },
       2, 1},
      {"text that does not fit starts a row",
       [](TextScreen& s) {
         // Columns 75 to 80 are six cells, too few for ten characters, so the text starts on row 2
         // and ends at column 11. Split at the edge, it would have ended at column 5.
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
         // 100 characters fit on no row, yet the row is still ended first: 80 go on row 2 and 20
         // on row 3, hence column 21. Started at column 5, the text would have ended at row 2,
         // column 25.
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
         // Targets outside 1 to 80 are brought into range: 0 becomes 1, which lies behind column 3
         // and so ends the row, and 85 becomes 85 - 80 = 5.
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
         // Columns 70 to 80 take 11 of the 20 spaces and row 2 the other 9, hence column 10. Under
         // the fit rule all 20 would go on row 2 and end at column 21.
         s.MoveCursor(1, 70);
         s.WriteSpaces(20);
       },
       2, 10},
      {"a tab character goes to the next tab stop", [](TextScreen& s) { s.WriteText("\t"); }, 1, 9},
      {"a tab at a tab stop still writes", [](TextScreen& s) { s.WriteText("12345678\t"); }, 1, 17},
      {"a tab from column 73 reaches the pending column",
       [](TextScreen& s) {
         // Tab stops are 8 columns apart: 1, 9, 17 and so on. The one after 73 is 81, so the tab
         // fills the row and leaves the wrap pending.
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
         // Row 25 lies outside the starting viewport of rows 1 to 24, so the line end brings the
         // cursor back to row 24.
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
  // Index 74 is column 75: the six dots show that the skipped cells are not blanked. The dot after
  // the digits shows the same for the rest of row 2.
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
  // The colours change only after the rows are written, so an attribute of 47 can come only from
  // the row that the scroll adds.
  s.SetColor(15, 10);
  s.MoveCursor(25, 1);
  // On the viewport's bottom row EndLine scrolls: the text of row 7 is dropped, rows 8 to 25 move
  // up by one, and row 6, above the viewport, stays.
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
  // Rows 6 and 21 lie just outside this viewport and must keep their fill, while row 25 is cleared
  // although the viewport ends at 20.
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
  // The attribute is fore modulo 16, plus 16 times back modulo 8, plus 128 for a fore of 16 or
  // more. For 30 on 10 that is 14 + 2 * 16 + 128 = 174.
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
         // Row 25 can be reached from outside the viewport, but row 24 has no such exception once
         // the viewport ends at 20.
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
    // The starting pair must still be set. SetColor(14, 99) is the telling case: its fore is
    // valid, so both values have to be checked before either is stored.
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
  // With one argument SetColor keeps the back colour, here 10.
  s.SetColor(30);
  EXPECT_EQ(s.ForeColor(), 30);
  EXPECT_EQ(s.BackColor(), 10);
  // An empty row means the current one, even when that is row 25, outside the viewport.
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

// Text from outside is data: each code takes one cell as its glyph, however
// the character rule would act on it, and moves the cursor by that one cell
// only. A tab still goes to the next tab stop.
TEST(TextScreen, DataShowsEveryCodeAsItsGlyph) {
  for (int code = 0; code < 256; ++code) {
    // The tab is left out because WriteData expands it to spaces instead of showing a glyph.
    if (code == '\t') continue;
    SCOPED_TRACE(code);
    FakeConsole console;
    TextScreen& s = console.screen;
    Fill(s, '.');
    s.MoveCursor(3, 5);
    // The brace list gives a string of three characters even for code 0, which would end a C
    // string early. From column 5 they fill columns 5 to 7 and leave the cursor at 8.
    s.WriteData(std::string{'[', static_cast<char>(code), ']'});
    std::string row = std::string(80, '.');
    row.replace(4, 3, std::string{'[', static_cast<char>(code), ']'});
    EXPECT_EQ(s.RowText(3), row);
    EXPECT_EQ(s.RowText(2), std::string(80, '.'));
    EXPECT_EQ(s.RowText(4), std::string(80, '.'));
    EXPECT_EQ(s.CursorRow(), 3);
    EXPECT_EQ(s.CursorColumn(), 8);
    EXPECT_EQ(console.display.beeps, 0);
  }
}

// A label from outside keeps to its room: the tab is a glyph too.
TEST(TextScreen, GlyphsShowEveryCodeTheTabIncluded) {
  FakeConsole console;
  TextScreen& s = console.screen;
  s.WriteGlyphs("a\tb\a\f\v\r\n");
  EXPECT_EQ(s.RowText(1).substr(0, 9), "a\tb\a\f\v\r\n ");
  EXPECT_EQ(s.CursorRow(), 1);
  EXPECT_EQ(s.CursorColumn(), 9);
  EXPECT_EQ(console.display.beeps, 0);
  // Three cells are left from column 78, so four glyphs start on row 2. The fit rule counts each
  // tab as one cell here.
  s.MoveCursor(1, 78);
  s.WriteGlyphs("\t\t\t\t");
  EXPECT_EQ(s.RowText(2).substr(0, 5), "\t\t\t\t ");
}

TEST(TextScreen, DataKeepsTheFitRuleAndTabs) {
  FakeConsole console;
  TextScreen& s = console.screen;
  // The tab comes at column 3 and goes to the stop at 9, which leaves six blanks between b and c.
  s.WriteData("ab\tc");
  EXPECT_EQ(s.RowText(1).substr(0, 10), "ab      c ");
  EXPECT_EQ(s.CursorColumn(), 10);
  // Ten codes do not fit in the six columns left: the row ends first, as
  // for any text.
  s.MoveCursor(1, 75);
  s.WriteData("\a\a\a\a\a\a\a\a\a\a");
  EXPECT_EQ(s.RowText(2).substr(0, 11), "\a\a\a\a\a\a\a\a\a\a ");
  EXPECT_EQ(s.CursorRow(), 2);
  EXPECT_EQ(s.CursorColumn(), 11);
  EXPECT_EQ(console.display.beeps, 0);
}

TEST(TextScreen, ConsoleOutputMovesLikeADosProgram) {
  FakeConsole console;
  TextScreen& s = console.screen;
  s.SetViewport(7, 25);
  // From row 7 the first line end leads to row 8 and the last to row 9. Carriage return and line
  // feed together move one row here, whereas WriteText ends a line at each of them.
  s.WriteConsoleOutput("\r\nFile not found\r\n");
  EXPECT_EQ(s.RowText(8).substr(0, 14), "File not found");
  EXPECT_EQ(s.CursorRow(), 9);
  EXPECT_EQ(s.CursorColumn(), 1);
  s.WriteConsoleOutput("ab\ncd");  // a line feed alone keeps the column
  EXPECT_EQ(s.RowText(10).substr(0, 4), "  cd");
}

}  // namespace
}  // namespace parrotly
