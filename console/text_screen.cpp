#include "console/text_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "console/failure.h"

namespace parrotly {

namespace {

constexpr char kEnter = 13;
constexpr char kBackspace = 8;
constexpr char kTab = 9;
constexpr char kEscape = 27;
constexpr char kCtrlC = 3;
constexpr size_t kMaxTypedLength = 255;

// Scan codes of the extended keys the line editor knows.
enum Scan : unsigned char {
  kHome = 71,
  kUp = 72,
  kLeft = 75,
  kRight = 77,
  kEnd = 79,
  kDown = 80,
  kIns = 82,
  kDel = 83,
  kCtrlLeft = 115,
  kCtrlRight = 116,
  kCtrlEnd = 117,
};

void Require(bool ok) {
  if (!ok) throw Failure(kIllegalFunctionCall);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

enum class Reading { kNumber, kOverflow, kRedo };

// Reads a typed line as a number: blanks around it, an optional sign, digits
// with an optional fraction. The value is rounded half to even, as the
// language the program first ran on rounds; anything else asks again.
Reading ReadNumber(std::string_view text, int& value) {
  size_t i = 0;
  size_t end = text.size();
  while (i < end && IsBlank(text[i])) ++i;
  while (end > i && IsBlank(text[end - 1])) --end;
  value = 0;
  if (i == end) return Reading::kNumber;
  const std::string_view body = text.substr(i, end - i);
  size_t p = 0;
  if (body[p] == '+' || body[p] == '-') ++p;
  size_t digits = 0;
  while (p < body.size() && body[p] >= '0' && body[p] <= '9') ++p, ++digits;
  if (p < body.size() && body[p] == '.') {
    ++p;
    while (p < body.size() && body[p] >= '0' && body[p] <= '9') ++p, ++digits;
  }
  if (digits == 0 || p != body.size()) return Reading::kRedo;
  const double number = std::nearbyint(std::strtod(std::string(body).c_str(), nullptr));
  if (number < -32768.0 || number > 32767.0) return Reading::kOverflow;
  value = static_cast<int>(number);
  return Reading::kNumber;
}

}  // namespace

TextScreen::TextScreen(Display& display, Keyboard& keyboard)
    : display_(display), keyboard_(keyboard) {}

std::uint8_t TextScreen::Attribute() const {
  const int blink = fore_ >= 16 ? 128 : 0;
  return static_cast<std::uint8_t>(blink + 16 * (back_ % 8) + fore_ % 16);
}

void TextScreen::ClearScreen() {
  const Cell blank{' ', Attribute()};
  for (int r = top_; r <= bottom_; ++r) cells_[r - 1].fill(blank);
  cells_[kScreenRows - 1].fill(blank);
  row_ = top_;
  column_ = 1;
}

void TextScreen::SetColor(std::optional<int> fore, std::optional<int> back) {
  if (fore) Require(*fore >= 0 && *fore <= 31);
  if (back) Require(*back >= 0 && *back <= 15);
  if (fore) fore_ = *fore;
  if (back) back_ = *back;
}

void TextScreen::MoveCursor(std::optional<int> row, std::optional<int> column) {
  if (row) Require((*row >= top_ && *row <= bottom_) || *row == kScreenRows);
  if (column) Require(*column >= 1 && *column <= kScreenColumns);
  if (row) row_ = *row;
  if (column) column_ = *column;
}

void TextScreen::SetViewport(int top, int bottom) {
  Require(top >= 1 && top <= bottom && bottom <= kScreenRows);
  top_ = top;
  bottom_ = bottom;
  row_ = top;
  column_ = 1;
}

void TextScreen::ScrollUp() {
  for (int r = top_; r < bottom_; ++r) cells_[r - 1] = cells_[r];
  cells_[bottom_ - 1].fill(Cell{' ', Attribute()});
  ++scrolls_;
}

void TextScreen::EndLine() {
  column_ = 1;
  if (row_ == kScreenRows && bottom_ < kScreenRows) row_ = bottom_;
  if (row_ == bottom_) {
    ScrollUp();
  } else if (row_ < kScreenRows) {
    ++row_;
  }
}

void TextScreen::PutCharacter(unsigned char c) {
  switch (c) {
    case 7:
      display_.Beep();
      return;
    case 9:
      do PutCharacter(' ');
      while ((column_ - 1) % 8 != 0);
      return;
    case 10:
    case 13:
      EndLine();
      return;
    case 11:
      row_ = top_;
      column_ = 1;
      return;
    case 12:
      ClearScreen();
      return;
    case 28:
      if (column_ < kScreenColumns) {
        ++column_;
      } else if (row_ != bottom_ && row_ < kScreenRows) {
        ++row_;
        column_ = 1;
      }
      return;
    case 29:
      if (column_ > 1) {
        column_ = std::min(column_, kScreenColumns + 1) - 1;
      } else if (row_ != top_ && row_ > 1) {
        --row_;
        column_ = kScreenColumns;
      }
      return;
    case 30:
      if (row_ != top_ && row_ > 1) --row_;
      return;
    case 31:
      if (row_ != bottom_ && row_ < kScreenRows) ++row_;
      return;
    default:
      if (column_ > kScreenColumns) EndLine();
      cells_[row_ - 1][column_ - 1] = Cell{c, Attribute()};
      ++column_;
  }
}

void TextScreen::PutCharacters(std::string_view text) {
  for (char c : text) PutCharacter(static_cast<unsigned char>(c));
}

void TextScreen::WriteText(std::string_view text) {
  const int room = kScreenColumns - column_ + 1;
  if (static_cast<int>(text.size()) > room && column_ != 1) EndLine();
  PutCharacters(text);
}

void TextScreen::TabTo(int column) {
  const int target = column >= 1 ? (column - 1) % kScreenColumns + 1 : 1;
  if (column_ <= target) {
    while (column_ < target) PutCharacter(' ');
    return;
  }
  EndLine();
  for (int i = 1; i < target; ++i) PutCharacter(' ');
}

void TextScreen::WriteSpaces(int count) {
  if (count < 0) count = 0;
  for (int i = 0; i < count % kScreenColumns; ++i) PutCharacter(' ');
}

std::string TextScreen::PollKey() {
  return keyboard_.Poll();
}

void TextScreen::WaitForKey() {
  display_.Present(*this);
  keyboard_.Wait();
}

void TextScreen::Present() {
  display_.Present(*this);
}

void TextScreen::WriteConsoleOutput(std::string_view bytes) {
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 13) {
      column_ = 1;
    } else if (c == 10) {
      const int column = column_;
      EndLine();
      column_ = column;
    } else {
      PutCharacter(c);
    }
  }
}

std::string TextScreen::RowText(int row) const {
  std::string text;
  for (const Cell& cell : cells_[row - 1]) text.push_back(static_cast<char>(cell.code));
  return text;
}

int TextScreen::PromptNumber(std::string_view prompt) {
  for (;;) {
    PutCharacters(prompt);
    int value = 0;
    const Reading reading = ReadNumber(ReadLineWithEcho(), value);
    EndLine();
    if (reading == Reading::kNumber) return value;
    if (reading == Reading::kOverflow) {
      EndLine();
      PutCharacters("Overflow");
    }
    EndLine();
    PutCharacters("Redo from start");
    EndLine();
  }
}

// The typed line lives on the screen from where the prompt left the cursor.
// Positions in it are kept as offsets from that start, counted in cells, so
// wrapping and the scrolling that echo causes move them along.
std::string TextScreen::ReadLineWithEcho() {
  std::string text;
  size_t pos = 0;
  bool insert = false;
  const int start_scrolls = scrolls_;
  const int start_cell = (row_ - 1) * kScreenColumns + (column_ - 1);
  auto cell_of = [&](size_t index) {
    return start_cell + static_cast<int>(index) - (scrolls_ - start_scrolls) * kScreenColumns;
  };
  const int start_row = row_;
  const int start_column = column_;
  auto place = [&](size_t index) {
    // Where the text starts. A prompt that filled its row leaves the wrap
    // pending; once something is typed, the text starts on the next row.
    if (index == 0 && (text.empty() || start_column <= kScreenColumns)) {
      row_ = std::max(start_row - (scrolls_ - start_scrolls), 1);
      column_ = start_column;
      return;
    }
    const int cell = std::max(cell_of(index), 0);
    row_ = cell / kScreenColumns + 1;
    column_ = cell % kScreenColumns + 1;
    if (row_ > kScreenRows || (column_ == 1 && index == text.size())) {
      // Right after a full row: the wrap stays pending on that row.
      row_ = std::min(row_ - 1, kScreenRows);
      column_ = kScreenColumns + 1;
    }
  };
  // Shows text from index on, then blanks what the edit removed.
  auto redraw = [&](size_t from, size_t removed) {
    place(from);
    PutCharacters(std::string_view(text).substr(from));
    for (size_t i = 0; i < removed; ++i) PutCharacter(' ');
    place(pos);
  };
  auto type = [&](char c) {
    if (pos == text.size() || insert) {
      if (text.size() >= kMaxTypedLength) {
        display_.Beep();
        return;
      }
      text.insert(pos, 1, c);
    } else {
      text[pos] = c;
    }
    ++pos;
    redraw(pos - 1, 0);
  };
  auto erase = [&](size_t from, size_t count) {
    text.erase(from, count);
    pos = from;
    redraw(from, count);
  };

  for (;;) {
    std::string key = PollKey();
    if (key.empty()) {
      cursor_ = insert ? CursorShape::kHalfBlock : CursorShape::kUnderline;
      WaitForKey();
      continue;
    }
    if (key.size() == 1) {
      const char c = key[0];
      if (c == kEnter) break;
      if (c == kCtrlC) {
        cursor_ = CursorShape::kHidden;
        keyboard_.DiscardTypeAhead();
        pos = text.size();
        place(pos);
        PutCharacters("*Break*");
        throw RunStopped{RunStopped::Why::kBreak};
      }
      if (c == kBackspace) {
        if (pos > 0) erase(pos - 1, 1);
      } else if (c == kEscape) {
        erase(0, text.size());
      } else if (c == kTab) {
        do type(' ');
        while (pos % 8 != 0 && text.size() < kMaxTypedLength);
      } else if (static_cast<unsigned char>(c) >= 32) {
        type(c);
      }
      // Other control keys are ignored while a line is typed.
      continue;
    }
    const auto scan = static_cast<unsigned char>(key[1]);
    switch (scan) {
      case kLeft:
        if (pos > 0) --pos;
        break;
      case kRight:
        if (pos < text.size()) ++pos;
        break;
      case kHome:
        pos = 0;
        break;
      case kEnd:
        pos = text.size();
        break;
      case kCtrlLeft:
        while (pos > 0 && text[pos - 1] == ' ') --pos;
        while (pos > 0 && text[pos - 1] != ' ') --pos;
        break;
      case kCtrlRight:
        while (pos < text.size() && text[pos] != ' ') ++pos;
        while (pos < text.size() && text[pos] == ' ') ++pos;
        break;
      case kDel:
        if (pos < text.size()) erase(pos, 1);
        break;
      case kCtrlEnd:
        erase(pos, text.size() - pos);
        break;
      case kIns:
        insert = !insert;
        break;
      case kUp:
      case kDown:
        display_.Beep();
        break;
      default:  // function keys and the rest: ignored
        break;
    }
    place(pos);
  }
  cursor_ = CursorShape::kHidden;
  place(text.size());
  return text;
}

}  // namespace parrotly
