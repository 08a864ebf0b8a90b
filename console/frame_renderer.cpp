/*
 * Turns the difference between two frames into ANSI escape sequences. Render walks the visible
 * rows; for each cell whose look differs, MoveTo brings the terminal's cursor there, SetLook sets
 * the colours and the glyph follows. PlaceCursor then puts the cursor where the frame has it. The
 * fields mirror the terminal's state and the helpers append nothing for what already holds, so the
 * output must reach the terminal complete and in order.
 */
#include "console/frame_renderer.h"

#include <algorithm>
#include <array>

#include "console/cp437.h"

namespace parrotly {

namespace {

// DOS colour numbers 0 to 7 in ANSI order: DOS has blue at 1 and red at 4.
constexpr std::array<int, 8> kAnsiOfDos{0, 4, 2, 6, 1, 5, 3, 7};

// Colours 8 to 15 are the bright set: 14 gives 90 + kAnsiOfDos[6], so 93, while 6 gives 33.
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

// A terminal takes an omitted number as 1, so 1,1 becomes ESC[H, 5,1 becomes ESC[5H and 1,7
// becomes ESC[;7H.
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

// On a 20-row terminal the first visible model row is 25 - 20 + 1 = 6; a taller one gives 1.
int FrameRenderer::FirstModelRow() const {
  return kScreenRows - std::min(size_.rows, kScreenRows) + 1;
}

void FrameRenderer::Render(const Frame& frame, TerminalSize size, std::string& out) {
  if (size.rows < 1 || size.columns < 1) size = TerminalSize{};
  const bool full = !drawn_ || size != size_;
  if (full) {
    // A new or resized terminal: its content is unknown, so everything is
    // painted. The clear only tidies what lies beyond the 80 by 25 cells.
    if (visibility_ != Visibility::kHidden) out += "\x1b[?25l";
    visibility_ = Visibility::kHidden;
    out += "\x1b[0m\x1b[2J";
    look_ = -1;
    position_known_ = false;
    drawn_ = true;
    size_ = size;
  }
  const int rows = std::min(size_.rows, kScreenRows);
  const int columns = std::min(size_.columns, kScreenColumns);
  const int first = FirstModelRow();
  for (int t = 1; t <= rows; ++t) {
    const auto& model_row = frame.cells[first + t - 2];
    auto& shown_row = shown_.cells[first + t - 2];
    for (int c = 1; c <= columns; ++c) {
      const Cell& cell = model_row[c - 1];
      // A skipped cell keeps its old record, which still describes what was sent.
      if (!full && LooksSame(shown_row[c - 1], cell)) continue;
      MoveTo(frame, t, c, out);
      SetLook(cell.attribute, out);
      out += Cp437Glyph(cell.code);
      shown_row[c - 1] = cell;
      // After the terminal's last column this is one past the edge, which MoveTo reads as a
      // pending wrap.
      column_ = c + 1;
    }
  }
  PlaceCursor(frame, out);
  // RenderEnd gets no frame of its own and takes the cursor from this record.
  shown_.cursor_row = frame.cursor_row;
  shown_.cursor_column = frame.cursor_column;
  shown_.cursor = frame.cursor;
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
          const std::string_view glyph = Cp437Glyph(cell.code);
          if (cell.attribute != look_ || glyph.size() != 1) {
            again.clear();
            break;
          }
          again += glyph;
        }
        if (!again.empty()) best = again;
      }
    }
    // A carriage return also ends a pending wrap. The target row lies within the terminal, so the
    // line feed does not scroll.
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
  // After SGR 0 the terminal has its own default colours, so both are sent; blinking is already
  // off.
  if (look_ < 0) {
    AppendParameter(params, ForegroundSgr(fore));
    AppendParameter(params, BackgroundSgr(back));
    if (blink) AppendParameter(params, 5);
  } else {
    // At least one of the three parts differs here, so params is never empty; an empty list would
    // mean a reset.
    if ((look_ & 0x0f) != fore) AppendParameter(params, ForegroundSgr(fore));
    if (((look_ >> 4) & 0x07) != back) AppendParameter(params, BackgroundSgr(back));
    if (((look_ & 0x80) != 0) != blink) AppendParameter(params, blink ? 5 : 25);
  }
  out += "\x1b[";
  out += params;
  out += 'm';
  look_ = attribute;
}

void FrameRenderer::PlaceCursor(const Frame& frame, std::string& out) {
  if (frame.cursor == CursorShape::kHidden) {
    if (visibility_ != Visibility::kHidden) out += "\x1b[?25l";
    visibility_ = Visibility::kHidden;
    return;
  }
  // With model rows 6 to 25 visible, a cursor on row 3 gives -2 and is held at row 1.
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
  if (!drawn_) return;
  const int row = std::max(1, shown_.cursor_row - FirstModelRow() + 1);
  const int column = std::min({shown_.cursor_column, kScreenColumns, size_.columns});
  MoveTo(shown_, row, column, out);
  if (shape_ != CursorShape::kHidden) out += "\x1b[0 q";
  shape_ = CursorShape::kHidden;
  if (visibility_ != Visibility::kShown) out += "\x1b[?25h";
  visibility_ = Visibility::kShown;
  out += "\x1b[0m";
  look_ = -1;
}

}  // namespace parrotly
