#pragma once

// Screen frames for the quoting tests: what the display was shown each time
// the program waited for a key, and the expected viewport written as the
// pieces of text and their attributes.

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "console/text_screen.h"
#include "posix/terminal_display.h"

namespace parrotly::testing {

using Frame = std::array<std::array<Cell, kScreenColumns>, kScreenRows>;

inline Frame Snapshot(const TextScreen& screen) {
  return ::parrotly::Frame::Of(screen).cells;
}

// Keeps every frame it is shown.
class FrameRecorder : public Display {
 public:
  void Present(const TextScreen& screen) override { frames.push_back(Snapshot(screen)); }
  void Beep() override { ++beeps; }
  std::vector<Frame> frames;
  int beeps = 0;
};

// Attribute bytes of the looks on the green working area.
inline constexpr std::uint8_t kLightGreenOnGreen = 42;
inline constexpr std::uint8_t kYellowOnGreen = 46;
inline constexpr std::uint8_t kWhiteOnGreen = 47;
inline constexpr std::uint8_t kBlinkingYellowOnGreen = 174;

// Text starting at a row and column, in one look.
struct Span {
  int row;
  int column;
  std::string text;
  std::uint8_t attribute;
};

// The working area (rows 7 to 25) as blanks of one look with the spans on
// top. Rows 1 to 6 are not looked at.
inline Frame Viewport(std::uint8_t blank, const std::vector<Span>& spans) {
  Frame frame;
  for (auto& row : frame) row.fill(Cell{' ', blank});
  for (const Span& span : spans) {
    int column = span.column;
    for (char c : span.text) {
      frame[span.row - 1][column - 1] = Cell{static_cast<std::uint8_t>(c), span.attribute};
      ++column;
    }
  }
  return frame;
}

// The differing cells of rows 7 to 25, as lines "row R col C: expected 'x'/46,
// got 'y'/47"; empty when the working areas are equal.
inline std::string Differences(const Frame& expected, const Frame& actual) {
  std::ostringstream out;
  int shown = 0;
  for (int row = 7; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& e = expected[row - 1][column - 1];
      const Cell& a = actual[row - 1][column - 1];
      if (e == a) continue;
      if (++shown > 12) {
        out << "...\n";
        return out.str();
      }
      out << "row " << row << " col " << column << ": expected " << int{e.code} << "/"
          << int{e.attribute} << ", got " << int{a.code} << "/" << int{a.attribute} << "\n";
    }
  }
  return out.str();
}

// The characters of a row of a frame, trailing blanks dropped.
inline std::string RowText(const Frame& frame, int row) {
  std::string text;
  for (const Cell& cell : frame[row - 1]) text += static_cast<char>(cell.code);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Code page 437 double-line box characters.
namespace box {
inline const std::string kTopLeft = "\xC9";
inline const std::string kStroke = "\xCD";
inline const std::string kTopRight = "\xBB";
inline const std::string kSide = "\xBA";
inline const std::string kBottomLeft = "\xC8";
inline const std::string kBottomRight = "\xBC";
inline const std::string kJoinLeft = "\xB9";
inline const std::string kJoinRight = "\xCC";

inline std::string Strokes(int n) {
  return std::string(static_cast<size_t>(n), '\xCD');
}

// The rows of a Window box for the name and framed texts, without line ends;
// the last, empty row included. Spaces stand where the box tabs.
inline std::vector<std::string> Rows(const std::string& name,
                                     const std::vector<std::string>& framed) {
  const int n = static_cast<int>(name.size());
  std::vector<std::string> rows;
  rows.push_back("    " + kTopLeft + Strokes(n + 8) + kTopRight);
  rows.push_back(kTopLeft + Strokes(3) + kJoinLeft + " " + name + " said: " + kJoinRight +
                 Strokes(62 - n) + kTopRight);
  rows.push_back(kSide + "   " + kBottomLeft + Strokes(n + 8) + kBottomRight +
                 std::string(static_cast<size_t>(62 - n), ' ') + kSide);
  for (const std::string& text : framed) {
    rows.push_back(kSide + " " + text + std::string(static_cast<size_t>(74 - text.size()), ' ') +
                   kSide);
  }
  rows.push_back(kBottomLeft + Strokes(75) + kBottomRight);
  rows.push_back("");
  return rows;
}
}  // namespace box

}  // namespace parrotly::testing
