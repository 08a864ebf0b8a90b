#include "terminal/frame_renderer.h"

#include <algorithm>
#include <array>
#include <utility>

namespace parrotly {

namespace {

// DOS colour numbers 0 to 7 in ANSI order: DOS has blue at 1 and red at 4.
constexpr std::array<int, 8> kAnsiOfDos{0, 4, 2, 6, 1, 5, 3, 7};

int ForegroundSgr(int colour) {
  return colour < 8 ? 30 + kAnsiOfDos[colour] : 90 + kAnsiOfDos[colour - 8];
}
int BackgroundSgr(int colour) {
  return 40 + kAnsiOfDos[colour];
}

void AppendNumber(std::string& out, int n) {
  out += std::to_string(n);
}

void AppendParameter(std::string& params, int n) {
  if (!params.empty()) params += ';';
  AppendNumber(params, n);
}

std::string CursorPosition(int row, int column) {
  std::string s = "\x1b[";
  if (row != 1 || column != 1) AppendNumber(s, row);
  if (column != 1) {
    s += ';';
    AppendNumber(s, column);
  }
  s += 'H';
  return s;
}

// A space shows only its background: its foreground and blinking make no
// difference to what the terminal shows, so such a change sends nothing. (A
// viewport cleared while a blinking yellow prompt colour is in force is still
// the same green area.)
bool LooksSame(const Cell& shown, const Cell& wanted) {
  if (shown == wanted) return true;
  return shown.code == ' ' && wanted.code == ' ' &&
         (shown.attribute & 0x70) == (wanted.attribute & 0x70);
}

}  // namespace

FrameRenderer::FrameRenderer(TerminalTraits traits, GlyphTable glyphs)
    : traits_(traits), glyphs_(std::move(glyphs)) {}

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
  if (look_ < 0) return false;
  return cell.attribute == look_ || (cell.code == ' ' && (cell.attribute & 0x70) == (look_ & 0x70));
}

void FrameRenderer::Forget() {
  drawn_ = false;
  printed_.clear();
}

void FrameRenderer::Render(const Frame& frame, TerminalSize size, std::string& out) {
  if (size.rows < 1 || size.columns < 1) size = TerminalSize{};
  if (!traits_.addressable) {
    RenderPlain(frame, size, out);
    return;
  }
  bool full = !drawn_ || size != size_;
  if (full) {
    // A new or resized terminal: its content is unknown, so everything is
    // painted. The clear only tidies what lies beyond the 80 by 25 cells.
    if (!in_alternate_screen_) {
      out += traits_.enter_alternate_screen;
      in_alternate_screen_ = !traits_.enter_alternate_screen.empty();
    }
    if (visibility_ != Visibility::kHidden) out += "\x1b[?25l";
    visibility_ = Visibility::kHidden;
    out += "\x1b[0m";
    look_ = -1;
    position_known_ = false;
    drawn_ = true;
    size_ = size;
    if (CanErase()) {
      EraseToCommonBackground(frame, out);
      full = false;  // the cells are known now: only the others are painted
    } else {
      out += "\x1b[2J";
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
  out += "\x1b[2J";
  for (auto& row : shown_.cells) row.fill(blank);
}

void FrameRenderer::RenderRow(const Frame& frame, int t, int columns, bool full, std::string& out) {
  const auto& model_row = frame.cells[FirstModelRow() + t - 2];
  auto& shown_row = shown_.cells[FirstModelRow() + t - 2];
  const auto same_ink = [](const Cell& a, const Cell& b) {
    return a.code == b.code && (a.attribute == b.attribute ||
                                (a.code == ' ' && ((a.attribute ^ b.attribute) & 0x70) == 0));
  };
  // A terminal that wraps as soon as its last column is written would scroll
  // at its bottom-right cell: that one is left alone.
  const int writable =
      traits_.wraps_at_once && t == size_.rows && columns == size_.columns ? columns - 1 : columns;
  for (int c = 1; c <= columns; ++c) {
    const Cell& cell = model_row[c - 1];
    if (!full && LooksSame(shown_row[c - 1], cell)) continue;
    // The cells from here that show the same: what one character and a repeat,
    // or an erase to the end of the row, can paint.
    int run = 1;
    while (c + run <= columns && same_ink(model_row[c + run - 1], cell)) ++run;
    const bool erase = cell.code == ' ' && c + run - 1 == kScreenColumns && run > 1 && CanErase();
    if (!erase) run = std::min(run, writable - c + 1);
    if (run < 1) continue;
    MoveTo(frame, t, c, out);
    SetLookFor(cell, out);
    if (erase) {
      out += "\x1b[K";  // the cursor stays
      for (int i = c; i <= kScreenColumns; ++i) shown_row[i - 1] = cell;
      return;
    }
    const std::string_view glyph = glyphs_[cell.code];
    out += glyph;
    shown_row[c - 1] = cell;
    // A repeat only after an ASCII glyph: terminals (tmux among them) repeat
    // nothing after a character of several bytes, and a byte of an 8-bit
    // charset may reach one as such (luit hands it on in UTF-8).
    if (traits_.repeats && run > 1 && glyph.size() == 1 &&
        static_cast<unsigned char>(glyph[0]) < 0x80) {
      const std::string repeat = "\x1b[" + std::to_string(run - 1) + "b";
      if (repeat.size() < glyph.size() * static_cast<std::size_t>(run - 1)) {
        out += repeat;
        for (int i = c + 1; i < c + run; ++i) shown_row[i - 1] = model_row[i - 1];
        c += run - 1;
      }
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

void FrameRenderer::MoveTo(const Frame& frame, int row, int column, std::string& out) {
  if (position_known_ && row_ == row && column_ == column) return;
  std::string best = CursorPosition(row, column);
  if (position_known_) {
    const bool pending_wrap = column_ > size_.columns;
    if (row_ == row && column > column_ && !pending_wrap) {
      const int gap = column - column_;
      std::string forward = "\x1b[";
      if (gap > 1) AppendNumber(forward, gap);
      forward += 'C';
      if (forward.size() < best.size()) best = forward;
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
        if (!again.empty()) best = again;
      }
    }
    if (column == 1 && row == row_) {
      best = "\r";
    } else if (column == 1 && row == row_ + 1) {
      best = "\r\n";
    }
  }
  out += best;
  position_known_ = true;
  row_ = row;
  column_ = column;
}

void FrameRenderer::SetLook(std::uint8_t attribute, std::string& out) {
  if (look_ == attribute) return;
  const int fore = attribute & 0x0f;
  const int back = (attribute >> 4) & 0x07;
  const bool blink = (attribute & 0x80) != 0;
  std::string params;
  if (look_ < 0) {
    AppendParameter(params, ForegroundSgr(fore));
    AppendParameter(params, BackgroundSgr(back));
    if (blink) AppendParameter(params, 5);
  } else {
    if ((look_ & 0x0f) != fore) AppendParameter(params, ForegroundSgr(fore));
    if (((look_ >> 4) & 0x07) != back) AppendParameter(params, BackgroundSgr(back));
    if (((look_ & 0x80) != 0) != blink) AppendParameter(params, blink ? 5 : 25);
  }
  out += "\x1b[";
  out += params;
  out += 'm';
  look_ = attribute;
}

void FrameRenderer::SetLookFor(const Cell& cell, std::string& out) {
  if (!Fits(cell)) SetLook(cell.attribute, out);
}

void FrameRenderer::PlaceCursor(const Frame& frame, std::string& out) {
  if (frame.cursor == CursorShape::kHidden) {
    if (visibility_ != Visibility::kHidden) out += "\x1b[?25l";
    visibility_ = Visibility::kHidden;
    return;
  }
  const int row = std::max(1, frame.cursor_row - FirstModelRow() + 1);
  const int column = std::min({frame.cursor_column, kScreenColumns, size_.columns});
  MoveTo(frame, row, column, out);
  if (shape_ != frame.cursor) {
    out += frame.cursor == CursorShape::kUnderline ? "\x1b[4 q" : "\x1b[2 q";
    shape_ = frame.cursor;
  }
  if (visibility_ != Visibility::kShown) out += "\x1b[?25h";
  visibility_ = Visibility::kShown;
}

void FrameRenderer::RenderEnd(std::string& out) {
  if (!drawn_ || !traits_.addressable) return;
  const int row = std::max(1, shown_.cursor_row - FirstModelRow() + 1);
  const int column = std::min({shown_.cursor_column, kScreenColumns, size_.columns});
  MoveTo(shown_, row, column, out);
  if (shape_ != CursorShape::kHidden) out += "\x1b[0 q";
  shape_ = CursorShape::kHidden;
  if (visibility_ != Visibility::kShown) out += "\x1b[?25h";
  visibility_ = Visibility::kShown;
  out += "\x1b[0m";
  look_ = -1;
  LeaveAlternateScreen(out);
}

std::string FrameRenderer::AlternateScreenLeave() const {
  return in_alternate_screen_ ? traits_.leave_alternate_screen : std::string();
}

void FrameRenderer::LeaveAlternateScreen(std::string& out) {
  if (!in_alternate_screen_) return;
  out += traits_.leave_alternate_screen;
  in_alternate_screen_ = false;
}

void FrameRenderer::RenderHandBack(std::string& out) {
  if (drawn_ && traits_.addressable) {
    MoveTo(shown_, std::min(size_.rows, kScreenRows), 1, out);
    if (shape_ != CursorShape::kHidden) out += "\x1b[0 q";
    shape_ = CursorShape::kHidden;
    out += "\x1b[0m\x1b[?25h\r\n";
    visibility_ = Visibility::kShown;
    look_ = -1;
  }
  LeaveAlternateScreen(out);
  Forget();
}

}  // namespace parrotly
