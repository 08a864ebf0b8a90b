// SPDX-License-Identifier: MIT
#include "terminal/frame_renderer.h"

#include <algorithm>
#include <array>
#include <utility>

namespace parrotly {

namespace {

// DOS colour numbers 0 to 7 in ANSI order: DOS has blue at 1 and red at 4.
constexpr std::array<int, 8> kAnsiOfDos{0, 4, 2, 6, 1, 5, 3, 7};

// Cursor shapes as DECSCUSR numbers (Ss).
constexpr int kOwnShape = 0;
constexpr int kBlockShape = 2;
constexpr int kUnderlineShape = 4;

// A space shows only its background: its foreground and blinking make no
// difference to what the terminal shows, so such a change sends nothing. (A
// viewport cleared while a blinking yellow prompt colour is in force is still
// the same green area.)
bool LooksSame(const Cell& a, const Cell& b) {
  return a.code == b.code && (a.attribute == b.attribute ||
                              (a.code == ' ' && ((a.attribute ^ b.attribute) & 0x70) == 0));
}

// The parameters of an ECMA-48 SGR (CSI digits and semicolons m) that ends
// the text, and where it starts; npos where it ends with none.
std::size_t SgrStart(std::string_view text) {
  if (text.size() < 3 || text.back() != 'm') return std::string_view::npos;
  const std::size_t csi = text.rfind("\x1b[");
  if (csi == std::string_view::npos) return csi;
  const std::string_view params = text.substr(csi + 2, text.size() - csi - 3);
  if (params.find_first_not_of("0123456789;") != std::string_view::npos) {
    return std::string_view::npos;
  }
  return csi;
}

// The SGR that turns off what an ECMA-48 one of bold, blink or reverse turns
// on; empty for other forms.
std::string EcmaOff(const std::string& on) {
  if (on == "\x1b[1m") return "\x1b[22m";
  if (on == "\x1b[5m") return "\x1b[25m";
  if (on == "\x1b[7m") return "\x1b[27m";
  return {};
}

}  // namespace

FrameRenderer::FrameRenderer(TerminalTraits traits, GlyphTable glyphs)
    : traits_(std::move(traits)), glyphs_(std::move(glyphs)) {
  if (traits_.format == nullptr) traits_.addressable = false;
  if (!traits_.addressable) return;
  for (std::size_t c = 0; c < kControlCount; ++c) {
    if (traits_.controls[c].find('%') == std::string::npos) {
      fixed_[c] = traits_.format(traits_.controls[c], 0, 0);
    }
  }
  ecma_address_ = Formatted(Control::kMoveTo, 0, 0) == "\x1b[1;1H" &&
                  Formatted(Control::kMoveTo, 4, 9) == "\x1b[5;10H";
}

std::string FrameRenderer::Formatted(Control c, int first, int second) const {
  return traits_.format(traits_[c], first, second);
}

int FrameRenderer::FirstModelRow() const {
  return kScreenRows - std::min(size_.rows, kScreenRows) + 1;
}

// Erasing paints the whole width of the terminal, so only where that width is
// the screen's own does it leave nothing beside the 80 columns.
bool FrameRenderer::CanErase() const {
  return traits_.erases_with_background && size_.columns == kScreenColumns &&
         size_.rows <= kScreenRows;
}

bool FrameRenderer::Fits(const Cell& cell) const {
  return look_ >= 0 && LooksSame(Cell{cell.code, static_cast<std::uint8_t>(look_)}, cell);
}

void FrameRenderer::Forget() {
  drawn_ = false;
  printed_.clear();
}

void FrameRenderer::Render(const Frame& frame, TerminalSize size, std::string& out) {
  sgr_end_ = std::string::npos;
  if (size.rows < 1 || size.columns < 1) size = TerminalSize{};
  if (!traits_.addressable) {
    RenderPlain(frame, size, out);
    return;
  }
  bool full = !drawn_ || size != size_;
  if (full) {
    // A new or resized terminal: its content is unknown, so everything is
    // painted. The clear only tidies what lies beyond the 80 by 25 cells.
    if (!in_alternate_screen_ && traits_.alternate_screen) {
      out += Fixed(Control::kEnterAlternateScreen);
      in_alternate_screen_ = true;
    }
    SetVisibility(Visibility::kHidden, out);
    pen_known_ = false;
    look_ = -1;
    position_known_ = false;
    drawn_ = true;
    size_ = size;
    if (CanErase()) {
      EraseToCommonBackground(frame, out);
      full = false;  // the cells are known now: only the others are painted
    } else {
      ResetLook(out);
      EraseAll(out);
    }
  }
  const int rows = std::min(size_.rows, kScreenRows);
  const int columns = std::min(size_.columns, kScreenColumns);
  for (int t = 1; t <= rows; ++t) RenderRow(frame, t, columns, full, out);
  PlaceCursor(frame, out);
  shown_.cursor_row = frame.cursor_row;
  shown_.cursor_column = frame.cursor_column;
  shown_.cursor = frame.cursor;
}

// Everything erased, the cursor home: home and an erase below where that is
// shorter than the entry's clear.
void FrameRenderer::EraseAll(std::string& out) {
  std::string erase = Fixed(Control::kClear);
  const std::string& home = Fixed(Control::kHome);
  const std::string& below = Fixed(Control::kEraseBelow);
  if (!home.empty() && !below.empty() &&
      (erase.empty() || home.size() + below.size() < erase.size())) {
    erase = home + below;
  }
  out += erase;
  position_known_ = !erase.empty();
  row_ = 1;
  column_ = 1;
}

// The background most spaces of the shown rows have, erased everywhere.
void FrameRenderer::EraseToCommonBackground(const Frame& frame, std::string& out) {
  std::array<int, 8> count{};
  std::array<std::uint8_t, 8> attribute{};
  for (auto row = frame.cells.begin() + (FirstModelRow() - 1); row != frame.cells.end(); ++row) {
    for (const Cell& cell : *row) {
      if (cell.code != ' ') continue;
      const int back = (cell.attribute >> 4) & 0x07;
      if (count[back]++ == 0) attribute[back] = cell.attribute;
    }
  }
  const auto most = std::max_element(count.begin(), count.end()) - count.begin();
  const Cell blank{' ', count[most] > 0 ? attribute[most] : std::uint8_t{7}};
  SetLook(blank.attribute, out);
  EraseAll(out);
  for (auto& row : shown_.cells) row.fill(blank);
}

void FrameRenderer::RenderRow(const Frame& frame, int t, int columns, bool full, std::string& out) {
  const auto& model_row = frame.cells[FirstModelRow() + t - 2];
  auto& shown_row = shown_.cells[FirstModelRow() + t - 2];
  // A terminal that wraps as soon as its last column is written would scroll
  // at its bottom-right cell: that one is left alone.
  const int writable =
      traits_.wraps_at_once && t == size_.rows && columns == size_.columns ? columns - 1 : columns;
  const std::string& erase_right = Fixed(Control::kEraseRight);
  for (int c = 1; c <= columns; ++c) {
    const Cell& cell = model_row[c - 1];
    if (!full && LooksSame(shown_row[c - 1], cell)) continue;
    // The cells from here that show the same: what one character and a repeat,
    // or an erase to the end of the row, can paint.
    int run = 1;
    while (c + run <= columns && LooksSame(model_row[c + run - 1], cell)) ++run;
    const bool erase = cell.code == ' ' && c + run - 1 == kScreenColumns && run > 1 && CanErase() &&
                       !erase_right.empty();
    if (!erase) run = std::min(run, writable - c + 1);
    if (run < 1) continue;
    MoveTo(frame, t, c, out);
    SetLookFor(cell, out);
    if (erase) {
      out += erase_right;  // the cursor stays
      for (int i = c; i <= kScreenColumns; ++i) shown_row[i - 1] = cell;
      return;
    }
    const std::string_view glyph = glyphs_[cell.code];
    shown_row[c - 1] = cell;
    // A repeat only after an ASCII glyph: terminals (tmux among them) repeat
    // nothing after a character of several bytes, and a byte of an 8-bit
    // charset may reach one as such (luit hands it on in UTF-8).
    std::string repeat;
    if (traits_.repeats && run > 1 && glyph.size() == 1 &&
        static_cast<unsigned char>(glyph[0]) < 0x80) {
      repeat = Formatted(Control::kRepeat, glyph[0], run);
    }
    if (!repeat.empty() && repeat.size() < glyph.size() * static_cast<std::size_t>(run)) {
      out += repeat;
      for (int i = c + 1; i < c + run; ++i) shown_row[i - 1] = model_row[i - 1];
      c += run - 1;
    } else {
      out += glyph;
    }
    column_ = c + 1;
    // There the cursor is already on the next row.
    if (traits_.wraps_at_once && column_ > size_.columns) position_known_ = false;
  }
}

// Each screen that differs from the last printed, as rows of plain text.
void FrameRenderer::RenderPlain(const Frame& frame, TerminalSize size, std::string& out) {
  const int columns = std::min(size.columns, kScreenColumns);
  std::string text;
  std::size_t end = 0;  // the text up to the last row that is not blank
  for (const auto& row : frame.cells) {
    std::string line;
    std::size_t kept = 0;
    for (int c = 0; c < columns; ++c) {
      line += glyphs_[row[c].code];
      if (row[c].code != ' ') kept = line.size();
    }
    line.resize(kept);
    text += line;
    if (!line.empty()) end = text.size() + 2;
    text += "\r\n";
  }
  text.resize(end);
  if (text == printed_) return;
  printed_ = text;
  out += text;
}

std::string FrameRenderer::CursorAddress(int row, int column) const {
  if (!ecma_address_) return Formatted(Control::kMoveTo, row - 1, column - 1);
  // CSI H takes row 1 and column 1 by default.
  std::string s = "\x1b[";
  if (row != 1 || column != 1) s += std::to_string(row);
  if (column != 1) {
    s += ';';
    s += std::to_string(column);
  }
  s += 'H';
  return s;
}

void FrameRenderer::MoveTo(const Frame& frame, int row, int column, std::string& out) {
  if (position_known_ && row_ == row && column_ == column) return;
  std::string best = CursorAddress(row, column);
  const auto consider = [&best](std::string candidate) {
    if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
  };
  if (row == 1 && column == 1) consider(Fixed(Control::kHome));
  if (position_known_) {
    const bool pending_wrap = column_ > size_.columns;
    if (row_ == row && column > column_ && !pending_wrap) {
      const int gap = column - column_;
      consider(gap == 1 && !Fixed(Control::kRight).empty() ? Fixed(Control::kRight)
                                                           : Formatted(Control::kRightBy, gap));
      // Writing the unchanged cells again can be shorter than skipping them.
      if (gap < static_cast<int>(best.size()) && look_ >= 0) {
        std::string again;
        const auto& cells = frame.cells[FirstModelRow() + row - 2];
        for (int c = column_; c < column; ++c) {
          const Cell& cell = cells[c - 1];
          const std::string_view glyph = glyphs_[cell.code];
          if (!Fits(cell) || glyph.size() != 1) {
            again.clear();
            break;
          }
          again += glyph;
        }
        consider(std::move(again));
      }
    }
    const std::string& back = Fixed(Control::kReturn);
    if (column == 1 && row == row_ && !back.empty()) {
      best = back;
    } else if (column == 1 && row == row_ + 1 && !back.empty() && !Fixed(Control::kDown).empty()) {
      consider(back + Fixed(Control::kDown));
    }
  }
  out += best;
  position_known_ = true;
  row_ = row;
  column_ = column;
}

FrameRenderer::Pen FrameRenderer::PenOf(std::uint8_t attribute) const {
  const int fore = attribute & 0x0f;
  const int back = (attribute >> 4) & 0x07;
  const bool bright = fore >= 8;
  Pen pen;
  pen.blink = (attribute & 0x80) != 0 && !Fixed(Control::kBlink).empty();
  if (traits_.colours >= 16) {
    pen.fore = kAnsiOfDos[fore & 7] + (bright ? 8 : 0);
    pen.back = kAnsiOfDos[back];
    return pen;
  }
  pen.bold = bright && !Fixed(Control::kBold).empty();
  if (traits_.colours >= 8) {
    pen.fore = kAnsiOfDos[fore & 7];
    pen.back = kAnsiOfDos[back];
  } else {
    pen.reverse = back != 0 && !Fixed(Control::kReverse).empty();
  }
  return pen;
}

void FrameRenderer::Send(std::string_view control, std::string& out) {
  if (control.empty()) return;
  const std::size_t start = SgrStart(control);
  if (start == 0 && sgr_end_ == out.size() && sgr_end_ != std::string::npos) {
    // CSI a m and CSI b m are CSI a;b m; an empty list is 0.
    out.pop_back();
    if (out.size() == sgr_start_ + 2) out += '0';
    out += ';';
    const std::string_view params = control.substr(2, control.size() - 3);
    if (params.empty()) {
      out += '0';
    } else {
      out += params;
    }
    out += 'm';
  } else {
    const std::size_t before = out.size();
    out += control;
    if (start == std::string_view::npos) {
      sgr_end_ = std::string::npos;
      return;
    }
    sgr_start_ = before + start;
  }
  sgr_end_ = out.size();
}

void FrameRenderer::ResetLook(std::string& out) {
  Send(Fixed(Control::kPlain), out);
  pen_ = Pen{};
  pen_known_ = true;
  look_ = -1;
}

void FrameRenderer::SetLook(std::uint8_t attribute, std::string& out) {
  if (look_ == attribute) return;
  const Pen want = PenOf(attribute);
  if (pen_known_ && pen_ == want) {
    look_ = attribute;
    return;
  }
  std::array<std::string, 3> off;
  if (pen_known_) {
    // An attribute that goes off goes by its own SGR, or with all the others.
    const std::array<std::pair<bool, Control>, 3> attributes{{
        {pen_.bold && !want.bold, Control::kBold},
        {pen_.blink && !want.blink, Control::kBlink},
        {pen_.reverse && !want.reverse, Control::kReverse},
    }};
    for (std::size_t i = 0; i < attributes.size() && pen_known_; ++i) {
      if (!attributes[i].first) continue;
      off[i] = EcmaOff(Fixed(attributes[i].second));
      pen_known_ = !off[i].empty();
    }
  }
  if (!pen_known_) {
    ResetLook(out);
  } else {
    for (const std::string& control : off) Send(control, out);
  }
  if (want.fore != pen_.fore) {
    auto& formatted = foreground_[static_cast<std::size_t>(want.fore)];
    if (formatted.empty()) formatted = Formatted(Control::kForeground, want.fore);
    Send(formatted, out);
  }
  if (want.back != pen_.back) {
    auto& formatted = background_[static_cast<std::size_t>(want.back)];
    if (formatted.empty()) formatted = Formatted(Control::kBackground, want.back);
    Send(formatted, out);
  }
  if (want.bold && !pen_.bold) Send(Fixed(Control::kBold), out);
  if (want.blink && !pen_.blink) Send(Fixed(Control::kBlink), out);
  if (want.reverse && !pen_.reverse) Send(Fixed(Control::kReverse), out);
  pen_ = want;
  look_ = attribute;
}

void FrameRenderer::SetLookFor(const Cell& cell, std::string& out) {
  if (!Fits(cell)) SetLook(cell.attribute, out);
}

void FrameRenderer::SetVisibility(Visibility visibility, std::string& out) {
  if (visibility_ == visibility) return;
  out += Fixed(visibility == Visibility::kHidden ? Control::kHideCursor : Control::kShowCursor);
  visibility_ = visibility;
}

void FrameRenderer::SetShape(int shape, std::string& out) {
  if (!traits_[Control::kCursorShape].empty()) out += Formatted(Control::kCursorShape, shape);
}

void FrameRenderer::PlaceCursor(const Frame& frame, std::string& out) {
  if (frame.cursor == CursorShape::kHidden) {
    SetVisibility(Visibility::kHidden, out);
    return;
  }
  const int row = std::max(1, frame.cursor_row - FirstModelRow() + 1);
  const int column = std::min({frame.cursor_column, kScreenColumns, size_.columns});
  MoveTo(frame, row, column, out);
  if (shape_ != frame.cursor) {
    SetShape(frame.cursor == CursorShape::kUnderline ? kUnderlineShape : kBlockShape, out);
    shape_ = frame.cursor;
  }
  SetVisibility(Visibility::kShown, out);
}

void FrameRenderer::RenderEnd(std::string& out) {
  sgr_end_ = std::string::npos;
  if (!drawn_ || !traits_.addressable) return;
  const int row = std::max(1, shown_.cursor_row - FirstModelRow() + 1);
  const int column = std::min({shown_.cursor_column, kScreenColumns, size_.columns});
  MoveTo(shown_, row, column, out);
  if (shape_ != CursorShape::kHidden) SetShape(kOwnShape, out);
  shape_ = CursorShape::kHidden;
  SetVisibility(Visibility::kShown, out);
  ResetLook(out);
  LeaveAlternateScreen(out);
}

std::string FrameRenderer::AlternateScreenLeave() const {
  return in_alternate_screen_ ? Fixed(Control::kLeaveAlternateScreen) : std::string();
}

void FrameRenderer::LeaveAlternateScreen(std::string& out) {
  if (!in_alternate_screen_) return;
  out += Fixed(Control::kLeaveAlternateScreen);
  in_alternate_screen_ = false;
}

void FrameRenderer::RenderHandBack(std::string& out) {
  sgr_end_ = std::string::npos;
  if (drawn_ && traits_.addressable) {
    MoveTo(shown_, std::min(size_.rows, kScreenRows), 1, out);
    out += ScreenReset(traits_);
    shape_ = CursorShape::kHidden;
    visibility_ = Visibility::kShown;
    pen_known_ = false;
    look_ = -1;
  }
  LeaveAlternateScreen(out);
  Forget();
}

std::string ScreenReset(const TerminalTraits& traits) {
  if (!traits.addressable || traits.format == nullptr) return {};
  const auto fixed = [&traits](Control c) { return traits.format(traits[c], 0, 0); };
  std::string reset = fixed(Control::kPlain);
  if (!traits[Control::kCursorShape].empty()) {
    reset += traits.format(traits[Control::kCursorShape], kOwnShape, 0);
  }
  return reset + fixed(Control::kShowCursor) + fixed(Control::kReturn) + fixed(Control::kNewLine);
}

std::string ScreenCutText(TerminalSize size) {
  return "the screen was cut: the terminal has " + std::to_string(size.columns) + " columns and " +
         std::to_string(size.rows) + " rows, " + std::to_string(kFullColumns) + " by " +
         std::to_string(kFullRows) + " shows everything";
}

}  // namespace parrotly
