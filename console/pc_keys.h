// SPDX-License-Identifier: MIT
#pragma once

// The PC keyboard's key texts: one character for an ordinary key, code 0 and
// a key code for an extended key. The one table of those codes, which the
// line editor, the menus and every keyboard back end share.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace parrotly {

// The key Ctrl+C, which breaks off a prompt, a menu or the preview question.
inline constexpr std::string_view kBreakKey = "\x03";

// The extended keys, in the order of kPcKeyCodes.
enum class PcKey : std::uint8_t {
  kUp,
  kDown,
  kRight,
  kLeft,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kIns,
  kDel,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};
inline constexpr std::size_t kPcKeyCount = static_cast<std::size_t>(PcKey::kF12) + 1;

// An extended key's codes alone and with Shift, Ctrl and Alt; 0 where the PC
// gives the combination no code, so it is no key.
struct PcKeyCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

inline constexpr std::array<PcKeyCodes, kPcKeyCount> kPcKeyCodes{{
    {72, 72, 0, 0},        // Up
    {80, 80, 0, 0},        // Down
    {77, 77, 116, 0},      // Right
    {75, 75, 115, 0},      // Left
    {71, 71, 119, 0},      // Home
    {79, 79, 117, 0},      // End
    {73, 73, 132, 0},      // PgUp
    {81, 81, 118, 0},      // PgDn
    {82, 82, 0, 0},        // Ins
    {83, 83, 0, 0},        // Del
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},     // F2
    {61, 86, 96, 106},     // F3
    {62, 87, 97, 107},     // F4
    {63, 88, 98, 108},     // F5
    {64, 89, 99, 109},     // F6
    {65, 90, 100, 110},    // F7
    {66, 91, 101, 111},    // F8
    {67, 92, 102, 112},    // F9
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
}};

constexpr const PcKeyCodes& CodesOf(PcKey key) {
  return kPcKeyCodes[static_cast<std::size_t>(key)];
}

// The code of a key with at most one modifier counted, Alt first, then Ctrl,
// then Shift, as the PC counts them.
constexpr std::uint8_t PcKeyCode(PcKey key, bool shift, bool ctrl, bool alt) {
  const PcKeyCodes& codes = CodesOf(key);
  if (alt) return codes.alt;
  if (ctrl) return codes.ctrl;
  if (shift) return codes.shift;
  return codes.plain;
}

// Codes of keys that are not in the table.
inline constexpr std::uint8_t kAltEscCode = 1;
inline constexpr std::uint8_t kCtrlSpaceCode = 3;  // Ctrl+Space and Ctrl+@
inline constexpr std::uint8_t kShiftTabCode = 15;

// The PC's code of Alt with each ASCII key of a US layout (shifted signs as
// their unshifted key), 0 where the PC gives that combination no code.
struct AltKeyCodes {
  std::array<std::uint8_t, 128> code{};
  constexpr AltKeyCodes() {
    constexpr std::string_view kRows[] = {"qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    constexpr std::uint8_t kFirst[] = {16, 30, 43};
    for (std::size_t r = 0; r < 3; ++r) {
      for (std::size_t i = 0; i < kRows[r].size(); ++i) {
        const auto c = static_cast<unsigned char>(kRows[r][i]);
        code[c] = static_cast<std::uint8_t>(kFirst[r] + i);
        if (c >= 'a' && c <= 'z') code[c - 'a' + 'A'] = code[c];
      }
    }
    constexpr std::string_view kShifted = "{}:\"~|<>?";
    constexpr std::string_view kUnshifted = "[];'`\\,./";
    for (std::size_t i = 0; i < kShifted.size(); ++i) {
      code[static_cast<unsigned char>(kShifted[i])] =
          code[static_cast<unsigned char>(kUnshifted[i])];
    }
    // The top row: 1 to 9 give 120 to 128, 0 gives 129, then - and =.
    constexpr std::string_view kDigits = "1234567890-=";
    constexpr std::string_view kShiftedDigits = "!@#$%^&*()_+";
    for (std::size_t i = 0; i < kDigits.size(); ++i) {
      code[static_cast<unsigned char>(kDigits[i])] = static_cast<std::uint8_t>(120 + i);
      code[static_cast<unsigned char>(kShiftedDigits[i])] = static_cast<std::uint8_t>(120 + i);
    }
    code[0x1b] = kAltEscCode;
    code['\b'] = 14;  // Backspace, also as DEL
    code[0x7f] = 14;
    code['\t'] = 165;  // Tab
    code['\r'] = 28;   // Enter, also as LF
    code['\n'] = 28;
  }
};
inline constexpr AltKeyCodes kAltKeyCodes;

// The key text of an extended key; code 0 gives no key (the empty text).
inline std::string ExtendedKeyText(std::uint8_t code) {
  if (code == 0) return {};
  return std::string{'\0', static_cast<char>(code)};
}

}  // namespace parrotly
