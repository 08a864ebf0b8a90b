// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/frame.h"
#include "terminal/terminal_charset.h"
#include "terminal/terminal_traits.h"

namespace parrotly {

struct TerminalSize {
  int rows = kScreenRows;
  int columns = kScreenColumns;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// A terminal this small shows the screen cut: 80 by 24 shows it all (the
// top row may go).
inline constexpr int kFullColumns = 80;
inline constexpr int kFullRows = 24;
constexpr bool CutsTheScreen(TerminalSize size) {
  return size.columns < kFullColumns || size.rows < kFullRows;
}
// What the program says of it once the run has ended.
std::string ScreenCutText(TerminalSize size);

// Turns frames into terminal bytes, each control taken from the terminal's
// entry (the traits). It remembers what the terminal shows, so each frame
// sends only the cells that changed, a cursor move only where the next
// changed cell does not follow the last one written, and a colour change only
// where the look changes (a space needs only its background). Where the
// terminal repeats characters, a run of equal cells of an ASCII glyph is one
// character and a repeat. The first frame, and the first after a resize or a
// hand-back, paints every cell; where the terminal erases with the background
// colour and is 80 columns wide, it first erases to the commonest background
// and paints the rest. A terminal that wraps as soon as its last column is
// written gets its bottom-right cell left alone, lest the screen scroll. A
// terminal that cannot address the cursor gets each frame that differs from
// the last as plain rows of text, without trailing blanks. Where the traits
// ask for the alternate screen, the first frame enters it, and the end and a
// hand-back leave it.
//
// The colours: a terminal of 16 colours or more gets the DOS colours as they
// are; one of 8 gets a bright foreground as bold; one without colours a
// coloured background as reverse and a bright foreground as bold, where its
// entry has them. Where the entry's strings are the ECMA-48 forms, shorter
// spellings of the same ask for less: parameters joined into one SGR, the
// parameters a cursor move takes by default left out, and an attribute
// turned off by its own SGR rather than by a reset.
class FrameRenderer {
 public:
  explicit FrameRenderer(TerminalTraits traits = {}, GlyphTable glyphs = {});

  // Appends what brings the terminal from the last frame to this one. On a
  // terminal of fewer than 25 rows the bottom rows of the model are shown.
  void Render(const Frame& frame, TerminalSize size, std::string& out);
  // Appends the end of the run: the cursor shown in the terminal's own shape
  // where the run left it, colours reset. Nothing when no frame was drawn.
  void RenderEnd(std::string& out);
  // Appends what hands the terminal to someone else for a while (the run is
  // stopped): the screen reset, below the screen. The next frame paints
  // every cell again.
  void RenderHandBack(std::string& out);
  // What the terminal shows is no longer known: the next frame paints it all.
  void Forget();
  // What takes the terminal out of its alternate screen while the run is in
  // it, for a way out that cannot wait for RenderEnd; empty otherwise.
  std::string AlternateScreenLeave() const;

 private:
  enum class Visibility { kUnknown, kHidden, kShown };
  // What the terminal draws with: ANSI colour numbers (-1 its own) and
  // attributes.
  struct Pen {
    int fore = -1;
    int back = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    friend bool operator==(const Pen&, const Pen&) = default;
  };

  void RenderPlain(const Frame& frame, TerminalSize size, std::string& out);
  // Row t of the terminal, which shows a model row by the terminal's height.
  void RenderRow(const Frame& frame, int t, int columns, bool full, std::string& out);
  void EraseToCommonBackground(const Frame& frame, std::string& out);
  void EraseAll(std::string& out);
  void MoveTo(const Frame& frame, int row, int column, std::string& out);
  std::string CursorAddress(int row, int column) const;
  Pen PenOf(std::uint8_t attribute) const;
  void SetLook(std::uint8_t attribute, std::string& out);
  void ResetLook(std::string& out);
  // Appends a control; an SGR right after another joins it where both are
  // ECMA-48 SGRs.
  void Send(std::string_view control, std::string& out);
  // Sets the look the cell needs: a space only needs its background.
  void SetLookFor(const Cell& cell, std::string& out);
  bool Fits(const Cell& cell) const;
  void PlaceCursor(const Frame& frame, std::string& out);
  void SetShape(int shape, std::string& out);
  void SetVisibility(Visibility visibility, std::string& out);
  int FirstModelRow() const;
  bool CanErase() const;
  const std::string& Fixed(Control c) const { return fixed_[static_cast<std::size_t>(c)]; }
  std::string Formatted(Control c, int first, int second = 0) const;

  TerminalTraits traits_;
  GlyphTable glyphs_;
  // The controls without parameters, padding dropped.
  std::array<std::string, kControlCount> fixed_;
  std::array<std::string, 16> foreground_;  // by ANSI number, formatted once used
  std::array<std::string, 8> background_;
  // The cursor address is CSI row;column H (ECMA-48 CUP).
  bool ecma_address_ = false;
  bool drawn_ = false;
  bool in_alternate_screen_ = false;
  void LeaveAlternateScreen(std::string& out);
  TerminalSize size_;
  Frame shown_;
  std::string printed_;  // the plain rows printed last, without escape sequences
  // Where the terminal's cursor stands; column size_.columns + 1 while its
  // wrap is pending after the last column was written.
  bool position_known_ = false;
  int row_ = 1;
  int column_ = 1;
  int look_ = -1;  // the attribute set last; -1 after a reset or while unknown
  bool pen_known_ = false;
  Pen pen_;
  // Where in the output the last SGR sent starts and ends, for the next to
  // join it.
  std::size_t sgr_start_ = 0;
  std::size_t sgr_end_ = std::string::npos;
  Visibility visibility_ = Visibility::kUnknown;
  CursorShape shape_ = CursorShape::kHidden;  // the shape last set, kHidden: never set
};

// What puts a terminal with these traits back as the run found it, on a
// fresh line: colours and attributes off, the cursor shown in its own shape.
// Empty for one that cannot place the cursor.
std::string ScreenReset(const TerminalTraits& traits);

}  // namespace parrotly
