// SPDX-License-Identifier: MIT
#include "terminal/frame_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "posix/terminfo.h"

namespace parrotly {
namespace {

// xterm's entry with only the traits asked for.
struct Has {
  // Erasing fills with the background colour in force, so a coloured area can be cleared instead
  // of written.
  bool bce = false;
  // CSI n b prints the last character n more times.
  bool rep = false;
  // The cursor goes to the next row as soon as the last column is written, instead of waiting
  // there for one more character.
  bool wraps = false;
  bool alternate = false;
};
// With no argument the three traits set here are off, so the bytes expected in a plain case hold
// no coloured erase and no repeat.
TerminalTraits Xterm(Has has = {}) {
  TerminalTraits traits = XtermTraits(has.alternate);
  traits.erases_with_background = has.bce;
  traits.repeats = has.rep;
  traits.wraps_at_once = has.wraps;
  return traits;
}

// A frame all light grey on black spaces, drawn once, so each case starts from
// a terminal that shows it with the cursor hidden.
class RendererTest : public ::testing::Test {
 public:
  // The bytes of the first paint are dropped; what matters is that the renderer now remembers this
  // frame as shown. The table test below calls this by hand for each case.
  void SetUp() override {
    std::string ignored;
    renderer.Render(frame, {}, ignored);
  }
  // Returns the bytes of this one call. The renderer remembers what it sent, so a second call on
  // the same frame and size gives an empty string.
  std::string Render(TerminalSize size = {}) {
    std::string out;
    renderer.Render(frame, size, out);
    return out;
  }
  // Row and column count from 1. The text does not wrap, so it must fit in the row; attribute 7 is
  // the light grey on black of the first paint, which keeps colour sequences out of the expected
  // bytes.
  void Put(int row, int column, std::string_view text, std::uint8_t attribute = 7) {
    for (char c : text)
      frame.cells[row - 1][column++ - 1] = {static_cast<std::uint8_t>(c), attribute};
  }

  Frame frame;
  FrameRenderer renderer{Xterm()};
};

TEST_F(RendererTest, SendsOnlyWhatChanged) {
  struct Case {
    const char* name;
    std::function<void(RendererTest&)> change;
    std::string bytes;
  };
  // The expected bytes are exact, so they fix the cheapest way to make each change as well as its
  // result. A parameter of 1 is left out: row 1, column 1 is CSI H and row 12, column 1 is CSI 12
  // H.
  const Case cases[] = {
      {"nothing changed", [](RendererTest&) {}, ""},
      {"one cell", [](RendererTest& t) { t.Put(5, 10, "A"); }, "\x1b[5;10HA"},
      {"home cell", [](RendererTest& t) { t.Put(1, 1, "A"); }, "\x1b[HA"},
      {"column 1", [](RendererTest& t) { t.Put(12, 1, "A"); }, "\x1b[12HA"},
      {"adjacent cells: one move", [](RendererTest& t) { t.Put(5, 10, "AB"); }, "\x1b[5;10HAB"},
      {"a short gap is written again",
       [](RendererTest& t) {
         // After the A the cursor stands at column 11. Two blanks reach column 13 in two bytes,
         // where CSI 2 C would take four.
         t.Put(5, 10, "A");
         t.Put(5, 13, "B");
       },
       "\x1b[5;10HA  B"},
      {"a long gap is skipped",
       [](RendererTest& t) {
         // From column 11 to column 30 is 19 columns, hence CSI 19 C in place of 19 blanks.
         t.Put(5, 10, "A");
         t.Put(5, 30, "B");
       },
       "\x1b[5;10HA\x1b[19CB"},
      {"next row from its first column",
       [](RendererTest& t) {
         // The B fills column 80, and CR LF then reaches row 6 without an addressed move.
         t.Put(5, 79, "AB");
         t.Put(6, 1, "C");
       },
       "\x1b[5;79HAB\r\nC"},
      {"back to column 1 of the same row",
       [](RendererTest& t) {
         t.Put(5, 1, "A");
         t.Put(6, 1, "B");
         t.Put(6, 3, "C");
       },
       "\x1b[5HA\r\nB C"},
      {"rows apart",
       [](RendererTest& t) {
         t.Put(5, 10, "A");
         t.Put(9, 10, "B");
       },
       "\x1b[5;10HA\x1b[9;10HB"},
      {"colour changes only where the look changes",
       [](RendererTest& t) {
         // The low four bits are the foreground, the next three the background and the top bit
         // blink. Going from 0x2f to 0x2e keeps the green background, so only the new foreground,
         // 93, is sent.
         t.Put(5, 1, "ab", 0x2f);  // bright white on green
         t.Put(5, 3, "c", 0x2e);   // yellow on green
         t.Put(5, 4, "d", 0x2e);
       },
       "\x1b[5H\x1b[97;42mab\x1b[93mcd"},
      {"DOS blue and red are ANSI 4 and 1",
       [](RendererTest& t) {
         // DOS numbers blue 1 and red 4, ANSI the other way round: 0x14 has foreground 4 and
         // background 1 and must come out as 31;44.
         t.Put(1, 1, "x", 0x14);  // red on blue
         t.Put(1, 2, "y", 0x41);  // blue on red
       },
       "\x1b[H\x1b[31;44mx\x1b[34;41my"},
      {"bright foregrounds are SGR 90 to 97",
       [](RendererTest& t) {
         t.Put(1, 1, "a", 0x08);
         t.Put(1, 2, "b", 0x09);
         t.Put(1, 3, "c", 0x0c);
         t.Put(1, 4, "d", 0x0e);
       },
       "\x1b[H\x1b[90ma\x1b[94mb\x1b[91mc\x1b[93md"},
      {"blink on and off",
       [](RendererTest& t) {
         // 0xae is 0x2e with the top bit set. Clearing that bit needs just SGR 25, as the colours
         // stay.
         t.Put(1, 1, "_", 0xae);  // blinking yellow on green
         t.Put(1, 2, "x", 0x2e);
       },
       "\x1b[H\x1b[93;42;5m_\x1b[25mx"},
      {"the gap is not written again in another look",
       [](RendererTest& t) {
         // The blank between them is still grey on black. Writing it again would take a colour
         // change there and another back, so the cursor steps over it with CSI C.
         t.Put(1, 1, "a", 0x1f);
         t.Put(1, 3, "b", 0x1f);
       },
       "\x1b[H\x1b[97;44ma\x1b[Cb"},
      {"box characters as UTF-8", [](RendererTest& t) { t.Put(1, 1, "\xc9\xcd\xbb"); },
       "\x1b[H\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"},
      {"control codes are glyphs",
       [](RendererTest& t) { t.Put(1, 1, std::string_view("\x01\x07\x0d\x7f\x00\xff", 6)); },
       "\x1b[H\xe2\x98\xba\xe2\x80\xa2\xe2\x99\xaa\xe2\x8c\x82 \xc2\xa0"},
      {"an escape sequence in a cell stays glyphs",
       [](RendererTest& t) { t.Put(3, 1, "\x1b]0;owned\x07\x1b[2J\x1b[31m"); },
       "\x1b[3H\xe2\x86\x90]0;owned\xe2\x80\xa2\xe2\x86\x90[2J\xe2\x86\x90[31m"},
      {"underline cursor shown at the cursor",
       [](RendererTest& t) {
         // Moving comes first, then the steady underline shape, blinking off and showing, so the
         // cursor appears already in its place and shape.
         t.frame.cursor = CursorShape::kUnderline;
         t.frame.cursor_row = 13;
         t.frame.cursor_column = 20;
       },
       "\x1b[13;20H\x1b[4 q\x1b[?12l\x1b[?25h"},
      {"half block cursor as a block",
       [](RendererTest& t) {
         t.frame.cursor = CursorShape::kHalfBlock;
         t.frame.cursor_row = 13;
         t.frame.cursor_column = 20;
       },
       "\x1b[13;20H\x1b[2 q\x1b[?12l\x1b[?25h"},
      {"pending column shows the cursor on column 80",
       [](RendererTest& t) {
         // Column 81 means that column 80 has been written and the wrap is still to come. No
         // terminal column matches it, so the move stops at 80.
         t.frame.cursor = CursorShape::kUnderline;
         t.frame.cursor_row = 2;
         t.frame.cursor_column = 81;
       },
       "\x1b[2;80H\x1b[4 q\x1b[?12l\x1b[?25h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Frame and renderer must be reset together: an old renderer would compare the new frame with
    // the previous case's screen and send extra bytes. SetUp then drops the first paint again.
    frame = Frame{};
    renderer = FrameRenderer{Xterm()};
    SetUp();
    c.change(*this);
    EXPECT_EQ(Render(), c.bytes);
    // Output here would mean that the renderer's record of the screen differs from what it has
    // just sent.
    EXPECT_EQ(Render(), "") << "a second render sends nothing";
  }
}

TEST_F(RendererTest, NoContentByteReachesTheTerminalAsAControl) {
  // The 256 codes fill rows 1 to 3 and the first 16 cells of row 4.
  for (int code = 0; code < 256; ++code)
    frame.cells[code / 80][code % 80] = {static_cast<std::uint8_t>(code), 7};
  const std::string out = Render();
  // Strip the renderer's own sequences: what is left must hold no control byte.
  std::string text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\x1b') {
      ++i;  // '['
      while (i + 1 < out.size() && !(out[i + 1] >= 0x40 && out[i + 1] <= 0x7e)) ++i;
      // Lands on the final byte, which the loop's own increment then passes. For CSI 5;10H the
      // scan stops on the 0 and this step reaches the H.
      ++i;
      continue;
    }
    // The renderer moves between rows with CR and LF, so these two are expected outside its escape
    // sequences.
    if (out[i] == '\r' || out[i] == '\n') continue;
    text += out[i];
  }
  // Unsigned matters: as signed chars the bytes of UTF-8 glyphs would be negative and count as
  // below 0x20.
  for (unsigned char b : text) EXPECT_FALSE(b < 0x20 || b == 0x7f) << int{b};
}

TEST_F(RendererTest, TheCursorHidesAgainAndTheShapeIsSentOnce) {
  frame.cursor = CursorShape::kUnderline;
  frame.cursor_row = 10;
  frame.cursor_column = 5;
  Render();
  // The 4 goes where the cursor stands and printing it moves the cursor to column 6, just where
  // the frame wants it next.
  Put(10, 5, "4");
  frame.cursor_column = 6;
  EXPECT_EQ(Render(), "4");  // typed and echoed: no move, no shape, no show
  frame.cursor = CursorShape::kHalfBlock;
  EXPECT_EQ(Render(), "\x1b[2 q");
  frame.cursor = CursorShape::kHidden;
  EXPECT_EQ(Render(), "\x1b[?25l");
  std::string end;
  renderer.RenderEnd(end);
  // The shape is reset because one was sent during the run. No move is needed, since the hidden
  // cursor still stands at row 10, column 6.
  EXPECT_EQ(end, "\x1b[0 q\x1b[?12l\x1b[?25h\x1b(B\x1b[m");
}

TEST_F(RendererTest, EndShowsTheCursorWhereTheRunLeftIt) {
  // The cursor is hidden here, yet its position counts: drawing ends on row 7, and the end must
  // move to row 25 before showing it. No shape was sent, so there is none to reset.
  frame.cursor_row = 25;
  frame.cursor_column = 1;
  Put(7, 1, "x");
  Render();
  std::string end;
  renderer.RenderEnd(end);
  EXPECT_EQ(end, "\x1b[25H\x1b[?12l\x1b[?25h\x1b(B\x1b[m");
  // A renderer that has drawn nothing has changed nothing on the terminal and must leave it
  // untouched at the end.
  FrameRenderer never_drawn{Xterm()};
  end.clear();
  never_drawn.RenderEnd(end);
  EXPECT_EQ(end, "");
}

TEST_F(RendererTest, ResizeRepaintsEverything) {
  Put(1, 1, "\xc9", 0x17);
  std::string out = Render({30, 100});
  // Attributes are reset before the erase, so the area outside the 80 by 25 cells gets the
  // terminal's default look. The second cell has the same grey foreground, so just its background,
  // 40, is sent.
  EXPECT_TRUE(out.starts_with("\x1b(B\x1b[m\x1b[H\x1b[J\x1b[37;44m\xe2\x95\x94\x1b[40m "))
      << out.substr(0, 30);
  // All 2000 cells are sent, blank ones too; the one that is no space is the box corner.
  EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 25 * 80 - 1);
  EXPECT_EQ(Render({30, 100}), "");
}

TEST_F(RendererTest, ShortTerminalShowsTheBottomOfTheModel) {
  Put(1, 1, "top");
  Put(2, 1, "second");
  Put(25, 1, "bottom");
  const std::string full = Render({24, 80});
  EXPECT_EQ(full.find("top"), std::string::npos);
  // With 24 rows the model's row 1 drops out and its row 2 is painted at the home position.
  EXPECT_NE(full.find("\x1b[H\x1b[J"
                      "\x1b[37;40msecond"),
            std::string::npos);
  EXPECT_NE(full.find("\r\nbottom"), std::string::npos);
  Put(1, 1, "TOP");
  EXPECT_EQ(Render({24, 80}), "") << "row 1 is not shown";
  Put(25, 80, "!");
  // Model row 25 is terminal row 24, and addressed moves must be shifted by that one row too.
  EXPECT_EQ(Render({24, 80}), "\x1b[24;80H!");
  frame.cursor = CursorShape::kUnderline;
  // Model row 1 would be terminal row 0, so the cursor is held at row 1 and keeps its column.
  frame.cursor_row = 1;
  frame.cursor_column = 3;
  EXPECT_EQ(Render({24, 80}), "\x1b[1;3H\x1b[4 q\x1b[?12l\x1b[?25h")
      << "the cursor is kept on the terminal";
}

TEST_F(RendererTest, NarrowTerminalGetsNoCellsBeyondItsWidth) {
  // The digits start at column 70, so a width of 71 has room for the 0 and the 1 alone.
  Put(3, 70, "0123456789");
  const std::string out = Render({25, 71});
  EXPECT_NE(out.find("01"), std::string::npos);
  EXPECT_EQ(out.find("012"), std::string::npos);
}

// A screen like the program's: a blue row of box lines on top, a blue row
// with a bar at each end, the rest green with a word on it.
Frame BannerFrame() {
  Frame frame;
  for (auto& row : frame.cells) row.fill({' ', 0x2f});
  frame.cells[0].fill({205, 0x17});
  frame.cells[0][0] = {201, 0x17};
  frame.cells[0][79] = {187, 0x17};
  frame.cells[1].fill({' ', 0x17});
  frame.cells[1][0] = frame.cells[1][79] = {186, 0x17};
  // Row 10, column 10. This lone cell in another look gives the tests a known address, CSI 10;10H,
  // and a colour change to search for.
  frame.cells[9][9] = {'A', 0x2e};
  return frame;
}

const std::string kDoubleLine = "\xe2\x95\x90";

// Every parameter of the SGRs (CSI ... m) in the bytes; an empty one is 0.
std::set<int> SgrParameters(const std::string& out) {
  std::set<int> found;
  for (std::size_t at = out.find("\x1b["); at != std::string::npos;
       at = out.find("\x1b[", at + 1)) {
    // Stops at the first byte that is neither digit nor semicolon. In CSI ?25h that is the
    // question mark, so private sequences fall out at the test for m.
    const std::size_t end = out.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || out[end] != 'm') continue;
    std::stringstream params(out.substr(at + 2, end - at - 2));
    std::string number;
    while (std::getline(params, number, ';')) found.insert(number.empty() ? 0 : std::stoi(number));
    // CSI m has no parameter text, so the loop above reads nothing and the implied 0 is added
    // here.
    if (end == at + 2) found.insert(0);
  }
  return found;
}

// The banner, the working area, bright white and light grey on black, a
// blinking yellow: drawn with what each real entry has.
TEST(RendererTraits, TheColoursAreWhatTheEntryHas) {
  struct Case {
    const char* name;
    const char* type;
    std::set<int> present;
    std::set<int> absent;
  };
  // 90 to 107 covers the bright foregrounds and backgrounds, which terminals of eight colours or
  // none must not be sent.
  std::set<int> bright;
  for (int n = 90; n <= 107; ++n) bright.insert(n);
  std::set<int> colours = bright;
  for (int n = 30; n <= 49; ++n) colours.insert(n);
  std::set<int> eight = bright;
  // Reverse video stands in for a coloured background where there are no colours; a terminal with
  // eight has to use the real background.
  eight.insert({7, 27});
  const Case cases[] = {
      {"xterm-256color: 16 colours as they are",
       "xterm-256color",
       {97, 93, 37, 42, 44, 5},
       {1, 7, 22}},
      {"screen, 8 colours: bright through bold", "screen", {1, 22, 37, 33, 42, 44, 5}, eight},
      {"linux, 8 colours", "linux", {1, 22, 37, 33, 42, 44, 5}, eight},
      {"ansi, 8 colours", "ansi", {1, 22, 37, 33, 42, 44, 5}, eight},
      {"vt100, no colours: reverse for a coloured background, bold for bright",
       "vt100",
       {7, 27, 1, 22, 5},
       colours},
      {"vt220, no colours", "vt220", {7, 27, 1, 22, 5}, colours},
  };
  Frame frame = BannerFrame();
  frame.cells[9][10] = {'B', 0xae};  // blinking yellow on green
  // Bright white followed by light grey on the same background: where bright is made with bold,
  // the step down has to send SGR 22.
  frame.cells[12][0] = {'C', 0x0f};  // bright white on black
  frame.cells[12][1] = {'D', 0x07};  // light grey on black
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameRenderer renderer(ReadTerminfo(c.type, -1), GlyphTable::Cp437());
    std::string out;
    renderer.Render(frame, {}, out);
    const std::set<int> sent = SgrParameters(out);
    for (int n : c.present) EXPECT_TRUE(sent.contains(n)) << "SGR " << n << " missing";
    for (int n : c.absent) EXPECT_FALSE(sent.contains(n)) << "SGR " << n << " sent";
  }
  FrameRenderer dumb(ReadTerminfo("dumb", -1));
  std::string out;
  dumb.Render(frame, {}, out);
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << "dumb: plain rows";
  // Nine blanks put the A in column 10 of row 10. Rows 11 and 12 are empty lines, and the output
  // ends after row 13, the last with text.
  EXPECT_NE(out.find("         AB\r\n\r\n\r\nCD\r\n"), std::string::npos);
}

TEST(RendererTraits, EraseWithTheBackgroundAndRepeatWhereTheTerminalHasThem) {
  struct Case {
    const char* name;
    TerminalTraits traits;
    TerminalSize size;
    GlyphTable glyphs;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const TerminalTraits both = Xterm({.bce = true, .rep = true});
  // The top row as UTF-8, written out in full: a corner, 78 lines and a corner. Finding it whole
  // shows that no repeat was used for its glyphs.
  std::string top_row = "\xe2\x95\x94";
  for (int i = 0; i < 78; ++i) top_row += kDoubleLine;
  top_row += "\xe2\x95\x97";
  // Present and absent are pieces searched for anywhere in the first paint. A repeat count is one
  // less than the run, as the first character is written: 78 blanks are a space and CSI 77 b. The
  // last case can forbid the bare letter b because the banner has none, so one could come only
  // from a repeat.
  const Case cases[] = {
      {"bce and rep: erase in green, then only the rest",
       both,
       {},
       {},
       {"\x1b[?25l\x1b(B\x1b[0;97;42m\x1b[H\x1b[J\x1b[37;44m" + top_row +
            "\r\n\xe2\x95\x91 \x1b[77b\xe2\x95\x91",
        "\x1b[10;10H\x1b[93;42mA"},
       {}},
      // tmux, for one, repeats nothing after a character of several bytes.
      {"rep in UTF-8: only one-byte glyphs repeated",
       Xterm({.rep = true}),
       {},
       {},
       {top_row, "\x1b[97;42m \x1b[79b"},
       {kDoubleLine + "\x1b["}},
      // A byte of code page 437 may reach the terminal in UTF-8 (luit).
      {"rep in code page 437: only ASCII glyphs repeated",
       Xterm({.rep = true}),
       {},
       GlyphTable::Cp437(),
       {"\x1b[37;44m\xc9" + std::string(78, '\xcd') + "\xbb\r\n\xba \x1b[77b\xba",
        "\x1b[97;42m \x1b[79b"},
       {"42m\x1b[H\x1b[J", "\xcd\x1b["}},
      {"bce on a wider terminal: no erase in the run's colours beyond the screen",
       both,
       {25, 100},
       {},
       {"\x1b(B\x1b[m\x1b[H\x1b[J", top_row},
       {"42m\x1b[H\x1b[J"}},
      {"neither: every cell written out",
       Xterm(),
       {},
       {},
       {"\x1b(B\x1b[m\x1b[H\x1b[J", top_row},
       {"b", "\x1b[K"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameRenderer renderer(c.traits, c.glyphs);
    std::string out;
    renderer.Render(BannerFrame(), c.size, out);
    for (const auto& bytes : c.present) EXPECT_NE(out.find(bytes), std::string::npos) << bytes;
    for (const auto& bytes : c.absent) EXPECT_EQ(out.find(bytes), std::string::npos) << bytes;
  }
}

TEST(RendererTraits, AnEraseToTheEndOfTheRowClearsWhatFollowsOnlyOnAnEightyColumnTerminal) {
  const TerminalTraits bce = Xterm({.bce = true});
  for (const int columns : {80, 81}) {
    SCOPED_TRACE(columns);
    FrameRenderer renderer(bce);
    Frame frame = BannerFrame();
    std::string out;
    renderer.Render(frame, {25, columns}, out);
    // The bars at both ends go as well, so the whole row is blank in one look and a single erase
    // can replace it.
    frame.cells[1].fill({' ', 0x2f});  // the blue row becomes green
    out.clear();
    renderer.Render(frame, {25, columns}, out);
    if (columns == 80) {
      // The first paint ended in green rows, so no colour has to be sent before the erase.
      EXPECT_EQ(out, "\x1b[2H\x1b[K") << "green is the look in force";
    } else {
      EXPECT_EQ(out.find("\x1b[K"), std::string::npos);
      // With 81 columns an erase would also colour the last one, which lies outside the model, so
      // the 80 blanks are written.
      EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 80);
    }
  }
}

// A terminal of one-byte characters whose cursor goes to the next row as soon
// as the last column is written (am without xenl, as ANSI.SYS and the
// terminfo entries ansi, pcansi and sun): what it shows of the bytes, and
// whether it scrolled.
struct WrapAtOnceTerminal {
  int rows;
  int columns;
  // Built from rows and columns, which therefore have to be declared before it. A terminal is made
  // by giving just those two.
  std::vector<std::string> text = std::vector<std::string>(rows, std::string(columns, ' '));
  int row = 1;
  int column = 1;
  char last = ' ';
  bool scrolled = false;

  void Down() {
    // Below the last row the text moves up: the top line is lost, a blank one enters and the
    // cursor stays on the bottom row.
    if (++row <= rows) return;
    row = rows;
    scrolled = true;
    text.erase(text.begin());
    text.emplace_back(columns, ' ');
  }
  void Print(char c) {
    text[row - 1][column - 1] = c;
    last = c;
    // The wrap happens while the character is printed, so filling the bottom-right cell scrolls at
    // once.
    if (++column > columns) {
      column = 1;
      Down();
    }
  }
  void Feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\r') {
        column = 1;
      } else if (c == '\n') {
        Down();
      } else if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
        const std::string params(bytes.substr(i + 2, end - i - 2));
        // Private sequences such as ?25h count as 0; they end in letters that the switch ignores.
        const int n = params.empty() || params[0] == '?' ? 0 : std::atoi(params.c_str());
        switch (bytes[end]) {
          case 'H': {
            const auto semicolon = params.find(';');
            // A missing row or column means 1: CSI H is the home position and CSI 12 H the start
            // of row 12.
            row = std::max(1, n);
            column = semicolon == std::string::npos ? 1 : std::atoi(params.c_str() + semicolon + 1);
            break;
          }
          case 'C':
            column = std::min(columns, column + std::max(1, n));
            break;
          case 'b':
            // Goes through Print, so a repeated character that reaches the last column wraps like
            // a written one.
            for (int k = 0; k < std::max(1, n); ++k) Print(last);
            break;
          case 'K':
            std::fill(text[row - 1].begin() + (column - 1), text[row - 1].end(), ' ');
            break;
          case 'J':
            // Clears the whole screen wherever the cursor is. That matches the renderer's use,
            // which goes to the home position first.
            for (auto& line : text) line.assign(columns, ' ');
            break;
          default:
            break;  // colours, cursor shape and visibility
        }
        i = end;
      } else {
        // ESC ( B has no bracket and so is printed as three characters. In a first paint the erase
        // that follows wipes them out.
        Print(c);
      }
    }
  }
};

TEST(RendererTraits, ATerminalThatWrapsAtOnceNeitherScrollsNorSlipsARow) {
  struct Case {
    const char* name;
    TerminalTraits traits;
    TerminalSize size;
  };
  const Case cases[] = {
      {"neither bce nor rep, as ansi.sys", Xterm({.wraps = true}), {}},
      {"rep, as the ansi entry", Xterm({.rep = true, .wraps = true}), {}},
      {"bce and rep", Xterm({.bce = true, .rep = true, .wraps = true}), {}},
      {"24 rows", Xterm({.rep = true, .wraps = true}), {24, 80}},
      {"narrower", Xterm({.wraps = true}), {25, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameRenderer renderer(c.traits, GlyphTable::Cp437());
    WrapAtOnceTerminal terminal{c.size.rows, c.size.columns};
    Frame frame = BannerFrame();
    // A row written to its last column, then one written across it.
    frame.cells[4].fill({'x', 0x2f});
    std::string out;
    renderer.Render(frame, c.size, out);
    // The bottom row is the critical one: writing its last cell would scroll this terminal. Row 3
    // is changed in the same frame, so a slip in the row count would show too.
    frame.cells[24].fill({'y', 0x2f});
    frame.cells[2].fill({'z', 0x2f});
    // Adds to the bytes of the first paint, and the terminal is fed both together.
    renderer.Render(frame, c.size, out);
    terminal.Feed(out);
    EXPECT_FALSE(terminal.scrolled);
    // The model row shown at the top: 1 on 25 rows, 2 on 24. In the second case terminal row 1 is
    // compared with cells[1].
    const int first = kScreenRows - c.size.rows + 1;
    for (int r = 1; r <= c.size.rows; ++r) {
      std::string want;
      for (int col = 0; col < c.size.columns; ++col) {
        // The code itself is the expected byte, because the renderer was given code page 437
        // glyphs of one byte each.
        want += static_cast<char>(frame.cells[first + r - 2][col].code);
      }
      // The bottom-right cell is left alone.
      if (r == c.size.rows) want.back() = terminal.text[r - 1].back();
      EXPECT_EQ(terminal.text[r - 1], want) << "row " << r;
    }
  }
}

TEST(RendererTraits, ATerminalThatCannotPlaceTheCursorGetsPlainRows) {
  // Default traits hold no way to place the cursor. The underline cursor set below must therefore
  // bring out no sequence either.
  FrameRenderer renderer(TerminalTraits{});
  Frame frame = BannerFrame();
  frame.cursor = CursorShape::kUnderline;
  std::string out;
  renderer.Render(frame, {}, out);
  std::string top = "\xe2\x95\x94";
  for (int i = 0; i < 78; ++i) top += kDoubleLine;
  top += "\xe2\x95\x97";
  const std::string bar = "\xe2\x95\x91" + std::string(78, ' ') + "\xe2\x95\x91";
  EXPECT_EQ(out, top + "\r\n" + bar + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n         A\r\n")
      << "no escape sequences, no trailing blanks, no blank rows at the end";
  out.clear();
  renderer.Render(frame, {}, out);
  EXPECT_EQ(out, "") << "the same screen is not printed again";
  renderer.RenderEnd(out);
  EXPECT_EQ(out, "");
  // Drops the record of what was shown, so the unchanged frame is printed again from its top row.
  renderer.Forget();
  renderer.Render(frame, {}, out);
  EXPECT_TRUE(out.starts_with(top));
}

TEST(RendererTraits, TheGlyphsAreTheCharsetsAndAHandBackRepaintsAfterwards) {
  FrameRenderer renderer(Xterm(), GlyphTable::Cp437());
  Frame frame = BannerFrame();
  frame.cells[9][10] = {27, 0x2e};  // Esc's glyph, a control in code page 437
  std::string out;
  renderer.Render(frame, {}, out);
  EXPECT_NE(out.find("\xc9\xcd\xcd"), std::string::npos);
  EXPECT_NE(out.find("A<"), std::string::npos);
  // This byte starts the UTF-8 form of the box characters and of the arrow for code 27.
  EXPECT_EQ(out.find('\xe2'), std::string::npos) << "UTF-8 sent to a code page 437 terminal";

  out.clear();
  renderer.RenderHandBack(out);
  // The cursor already stands on the bottom row: a carriage return takes it
  // to its start.
  EXPECT_EQ(out, "\r\x1b(B\x1b[m\x1b[0 q\x1b[?12l\x1b[?25h\r\n");
  out.clear();
  renderer.Render(frame, {}, out);
  // The frame has not changed since the hand-back, yet it is painted in full, after hiding the
  // cursor that the hand-back had shown.
  EXPECT_TRUE(out.starts_with("\x1b[?25l\x1b(B\x1b[m\x1b[H\x1b[J")) << "not painted afresh";
}

// The alternate screen is entered by the first frame and each one after a
// hand-back, and left at the end and at each hand-back, once each.
TEST(RendererTraits, TheAlternateScreenIsLeftWhileTheJobIsStoppedAndAtTheEnd) {
  const std::string kEnter = "<enter>";
  const std::string kLeave = "<leave>";
  TerminalTraits traits = Xterm({.alternate = true});
  // Readable markers replace the real sequences, so they can be found and counted in the output.
  traits[Control::kEnterAlternateScreen] = kEnter;
  traits[Control::kLeaveAlternateScreen] = kLeave;
  FrameRenderer renderer(traits);
  Frame frame = BannerFrame();
  const auto count = [](const std::string& out, const std::string& what) {
    std::size_t n = 0;
    for (auto at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) ++n;
    return n;
  };
  struct Step {
    const char* name;
    std::function<void(std::string&)> act;
    bool starts_with_enter;
    bool ends_with_leave;
  };
  // The steps share one renderer and run in order, each starting from the state the one before
  // left: the hand-back leaves the alternate screen, which is why the next frame has to enter it
  // again.
  const Step steps[] = {
      {"first frame", [&](std::string& out) { renderer.Render(frame, {}, out); }, true, false},
      {"a changed frame",
       [&](std::string& out) {
         frame.cells[9][9] = {'B', 0x2e};
         renderer.Render(frame, {}, out);
       },
       false, false},
      {"stopped", [&](std::string& out) { renderer.RenderHandBack(out); }, false, true},
      {"continued", [&](std::string& out) { renderer.Render(frame, {}, out); }, true, false},
      {"a resize",
       [&](std::string& out) {
         // A new size repaints everything but must not enter a second time.
         renderer.Render(frame, {24, 80}, out);
       },
       false, false},
      {"the end", [&](std::string& out) { renderer.RenderEnd(out); }, false, true},
      {"after the end", [&](std::string& out) { renderer.RenderHandBack(out); }, false, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    std::string out;
    step.act(out);
    EXPECT_EQ(out.starts_with(kEnter), step.starts_with_enter) << out;
    // The count catches a marker sent twice or in the middle of the output, which the test of the
    // first bytes would miss.
    EXPECT_EQ(count(out, kEnter), step.starts_with_enter ? 1u : 0u);
    EXPECT_EQ(out.ends_with(kLeave), step.ends_with_leave) << out;
    EXPECT_EQ(count(out, kLeave), step.ends_with_leave ? 1u : 0u);
  }
}

}  // namespace
}  // namespace parrotly
