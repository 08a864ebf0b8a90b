// SPDX-License-Identifier: MIT
#pragma once

// The one vocabulary for screens in the tests: the model's Frame, a display
// that records the frames it is shown, the looks of the program's screens by
// name, an expected screen painted piece by piece, and one cell difference.

#include <cstdint>
#include <string>
#include <vector>

#include "console/dos_look.h"
#include "console/frame.h"
#include "console/text_screen.h"

namespace parrotly::testing {

// Keeps every frame it is shown (each time the program waits for a key, and
// at the end), and counts presents and beeps.
class RecordingDisplay : public Display {
 public:
  void Present(const TextScreen& screen) override {
    ++presents;
    frames.push_back(Frame::Of(screen));
  }
  void Beep() override { ++beeps; }
  std::vector<Frame> frames;
  int presents = 0;
  int beeps = 0;
};

// The looks of the program's screens, as cell attribute bytes.
inline constexpr std::uint8_t kGreyOnBlue = Look(kLightGrey, kBlue);
inline constexpr std::uint8_t kWhiteOnBlue = Look(kBrightWhite, kBlue);
inline constexpr std::uint8_t kWhiteOnGreen = Look(kBrightWhite, kGreen);
inline constexpr std::uint8_t kYellowOnGreen = Look(kYellow, kGreen);
inline constexpr std::uint8_t kLightGreenOnGreen = Look(kLightGreen, kGreen);
inline constexpr std::uint8_t kBlinkingYellowOnGreen = Look(kYellow + kBlink, kGreen);
inline constexpr std::uint8_t kBlackOnRed = Look(kBlack, kRed);
inline constexpr std::uint8_t kWhiteOnRed = Look(kBrightWhite, kRed);
inline constexpr std::uint8_t kBlinkingYellowOnRed = Look(kYellow + kBlink, kRed);
inline constexpr std::uint8_t kGreyOnBlack = Look(kLightGrey, kBlack);

// A code page 437 character as a one-byte text, for building expected rows.
inline std::string Glyph(std::uint8_t code) {
  return std::string(1, static_cast<char>(code));
}

// Text starting at a row and column, in one look.
struct Span {
  int row;
  int column;
  std::string text;
  std::uint8_t attribute;
};

// An expected screen: start from a fill, then paint.
class ExpectedScreen {
 public:
  // Rows first..last become spaces in the attribute.
  ExpectedScreen& Fill(int first_row, int last_row, std::uint8_t attribute);
  // Text from (row, column) in the attribute.
  ExpectedScreen& Put(int row, int column, std::string_view text, std::uint8_t attribute);
  ExpectedScreen& Put(const std::vector<Span>& spans);
  // Columns first..last of the row become code in the attribute.
  ExpectedScreen& Run(int row, int first, int last, std::uint8_t code, std::uint8_t attribute);
  // The rows top..bottom move up by count; blank rows in the attribute enter below.
  ExpectedScreen& Scroll(int top, int bottom, int count, std::uint8_t attribute);

  const Frame& frame() const { return frame_; }
  operator const Frame&() const { return frame_; }  // NOLINT: an expected screen is a frame

 private:
  Frame frame_;
};

// The working area (rows 7 to 25) as blanks of one look with the spans on
// top. Rows 1 to 6 are not looked at by Differences.
Frame Viewport(std::uint8_t blank, const std::vector<Span>& spans);

// The cells of rows first..last that differ, one line each ("row R col C:
// want code/attribute, got code/attribute"), at most a few; empty when the
// rows agree.
std::string CellDifferences(const Frame& expected, const Frame& actual, int first_row = 1,
                            int last_row = kScreenRows);
// The same for the working area, rows 7 to 25.
inline std::string Differences(const Frame& expected, const Frame& actual) {
  return CellDifferences(expected, actual, 7, kScreenRows);
}

// The characters of a row, all 80.
std::string RowText(const Frame& frame, int row);
// The same without its trailing blanks.
std::string TrimmedRowText(const Frame& frame, int row);

// Lines as a file holds them: each followed by CR LF.
std::string Lines(const std::vector<std::string>& lines);

}  // namespace parrotly::testing
