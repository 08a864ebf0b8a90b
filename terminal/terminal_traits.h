// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace parrotly {

// Each control string the frame renderer sends; the strings themselves come
// from the terminal's terminfo entry (posix/terminfo.h names the capability
// of each).
enum class Control : std::uint8_t {
  kMoveTo,                // cup: row, column, counted from 0
  kHome,                  // home
  kClear,                 // clear: everything erased, the cursor home
  kEraseBelow,            // ed
  kEraseRight,            // el
  kRight,                 // cuf1
  kRightBy,               // cuf: count
  kReturn,                // cr
  kDown,                  // cud1
  kNewLine,               // ind: down, scrolling at the bottom row
  kPlain,                 // sgr0: colours and attributes off
  kForeground,            // setaf: ANSI colour number
  kBackground,            // setab
  kBold,                  // bold
  kBlink,                 // blink
  kReverse,               // rev
  kHideCursor,            // civis
  kShowCursor,            // cnorm
  kCursorShape,           // Ss: DECSCUSR number (0 the terminal's own shape)
  kRepeat,                // rep: character, count
  kEnterAlternateScreen,  // smcup
  kLeaveAlternateScreen,  // rmcup
};
inline constexpr std::size_t kControlCount = 22;

// Fills in a control string's parameters and drops its padding (libtinfo's
// tiparm on POSIX).
using ControlFormat = std::string (*)(const std::string& form, int first, int second);

// What a terminal can do, as far as drawing frames goes (its terminfo entry).
// A default one knows nothing of the terminal: plain rows.
struct TerminalTraits {
  // It can place the cursor (cup), and format says how. Without that it gets
  // no escape sequences at all: each screen is printed as plain rows of text.
  bool addressable = false;
  // Erasing paints the current background colour (bce).
  bool erases_with_background = false;
  // It repeats the last character written (rep, CSI n b), if ASCII.
  bool repeats = false;
  // Writing its last column moves the cursor to the next row at once (am
  // without xenl), so its bottom-right cell would scroll the screen.
  bool wraps_at_once = false;
  // The run keeps to the terminal's alternate screen (smcup, rmcup), so that
  // what the terminal showed before comes back at the end and while the job
  // is stopped. Off: the screen itself.
  bool alternate_screen = false;
  // How many colours it has (colors): 16 or more show the DOS colours as
  // they are; 8, the bright ones through bold; fewer, none (a coloured
  // background through reverse, a bright foreground through bold).
  int colours = 0;
  // The entry's string for each control, indexed by Control; empty where it
  // has none.
  std::array<std::string, kControlCount> controls = {};
  ControlFormat format = nullptr;

  const std::string& operator[](Control c) const { return controls[static_cast<std::size_t>(c)]; }
  std::string& operator[](Control c) { return controls[static_cast<std::size_t>(c)]; }
  friend bool operator==(const TerminalTraits&, const TerminalTraits&) = default;
};

}  // namespace parrotly
