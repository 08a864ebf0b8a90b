// SPDX-License-Identifier: MIT
#include "console/line_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/failure.h"
#include "console/pc_keys.h"

namespace parrotly {

namespace {

constexpr char kEnter = 13;
constexpr char kBackspace = 8;
constexpr char kTab = 9;
constexpr char kEscape = 27;
constexpr size_t kMaxTypedLength = 255;

// The codes of the extended keys the line editor knows.
constexpr std::uint8_t kHome = CodesOf(PcKey::kHome).plain;
constexpr std::uint8_t kUp = CodesOf(PcKey::kUp).plain;
constexpr std::uint8_t kLeft = CodesOf(PcKey::kLeft).plain;
constexpr std::uint8_t kRight = CodesOf(PcKey::kRight).plain;
constexpr std::uint8_t kEnd = CodesOf(PcKey::kEnd).plain;
constexpr std::uint8_t kDown = CodesOf(PcKey::kDown).plain;
constexpr std::uint8_t kIns = CodesOf(PcKey::kIns).plain;
constexpr std::uint8_t kDel = CodesOf(PcKey::kDel).plain;
constexpr std::uint8_t kCtrlLeft = CodesOf(PcKey::kLeft).ctrl;
constexpr std::uint8_t kCtrlRight = CodesOf(PcKey::kRight).ctrl;
constexpr std::uint8_t kCtrlEnd = CodesOf(PcKey::kEnd).ctrl;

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

std::string ReadLineWithEcho(TextScreen& screen) {
  std::string text;
  size_t pos = 0;
  bool insert = false;
  const int start_scrolls = screen.Scrolls();
  const int start_cell = (screen.CursorRow() - 1) * kScreenColumns + (screen.CursorColumn() - 1);
  auto cell_of = [&](size_t index) {
    return start_cell + static_cast<int>(index) -
           (screen.Scrolls() - start_scrolls) * kScreenColumns;
  };
  const int start_row = screen.CursorRow();
  const int start_column = screen.CursorColumn();
  auto place = [&](size_t index) {
    // Where the text starts. A prompt that filled its row leaves the wrap
    // pending; once something is typed, the text starts on the next row.
    if (index == 0 && (text.empty() || start_column <= kScreenColumns)) {
      screen.PutCursor(std::max(start_row - (screen.Scrolls() - start_scrolls), 1), start_column);
      return;
    }
    const int cell = std::max(cell_of(index), 0);
    int row = cell / kScreenColumns + 1;
    int column = cell % kScreenColumns + 1;
    if (row > kScreenRows || (column == 1 && index == text.size())) {
      // Right after a full row: the wrap stays pending on that row.
      row = std::min(row - 1, kScreenRows);
      column = kScreenColumns + 1;
    }
    screen.PutCursor(row, column);
  };
  // Shows text from index on, then blanks what the edit removed.
  auto redraw = [&](size_t from, size_t removed) {
    place(from);
    screen.WriteCharacters(std::string_view(text).substr(from));
    screen.WriteCharacters(std::string(removed, ' '));
    place(pos);
  };
  auto type = [&](char c) {
    if (pos == text.size() || insert) {
      if (text.size() >= kMaxTypedLength) {
        screen.Beep();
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
    std::string key = screen.PollKey();
    if (key.empty()) {
      screen.SetCursorShape(insert ? CursorShape::kHalfBlock : CursorShape::kUnderline);
      screen.WaitForKey();
      continue;
    }
    if (key.size() == 1) {
      const char c = key[0];
      if (c == kEnter) break;
      if (key == kBreakKey) {
        pos = text.size();
        place(pos);
        screen.Break();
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
        screen.Beep();
        break;
      default:  // function keys and the rest: ignored
        break;
    }
    place(pos);
  }
  screen.SetCursorShape(CursorShape::kHidden);
  place(text.size());
  return text;
}

int PromptNumber(TextScreen& screen, std::string_view prompt) {
  for (;;) {
    screen.WriteCharacters(prompt);
    int value = 0;
    const Reading reading = ReadNumber(ReadLineWithEcho(screen), value);
    screen.EndLine();
    if (reading == Reading::kNumber) return value;
    if (reading == Reading::kOverflow) {
      screen.EndLine();
      screen.WriteCharacters("Overflow");
    }
    screen.EndLine();
    screen.WriteCharacters("Redo from start");
    screen.EndLine();
  }
}

// The typed line lives on the screen from where the prompt left the cursor.
// Positions in it are kept as offsets from that start, counted in cells, so
// wrapping and the scrolling that echo causes move them along.

}  // namespace parrotly
