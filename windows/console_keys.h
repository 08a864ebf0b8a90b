// SPDX-License-Identifier: MIT
#pragma once

// Console key events turned into the PC's key texts: one character for an
// ordinary key, code 0 and the scan code for an extended key. Pure, so it is
// tested without a console; the keyboard feeds it each key-down event.
//
// Choices where the console and the PC keyboard do not line up:
// - A character outside code page 437 is dropped.
// - Alt with a letter is 0 and the letter's scan code, Alt with a digit 0 and
//   120 to 129, as on the PC; Alt with other keys gives the character.
// - AltGr (the console reports it as right Alt with left Ctrl) types its
//   character as it is.
// - Ctrl+Break is delivered as Ctrl+C (code 3), the model's break key.
// - Modifier keys and lock keys alone give nothing, and so do the enhanced
//   combinations the PC has no code for (Ctrl with Up, Down, Ins or Del, Alt
//   with the cursor block).

#include <cstdint>
#include <string>

namespace parrotly {

// The fields of a key-down event that matter, in the console's own terms.
struct ConsoleKeyEvent {
  std::uint16_t virtual_key = 0;
  std::uint16_t scan_code = 0;
  char16_t character = 0;
  std::uint32_t control_state = 0;
};

// The console's control-key state bits and virtual-key codes used here.
namespace console_key {
inline constexpr std::uint32_t kRightAlt = 0x0001;
inline constexpr std::uint32_t kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004;
inline constexpr std::uint32_t kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;

inline constexpr std::uint16_t kCancel = 0x03;  // Ctrl+Break
inline constexpr std::uint16_t kShiftKey = 0x10;
inline constexpr std::uint16_t kControlKey = 0x11;
inline constexpr std::uint16_t kMenuKey = 0x12;  // Alt
inline constexpr std::uint16_t kPause = 0x13;
inline constexpr std::uint16_t kCapital = 0x14;
inline constexpr std::uint16_t kNumLock = 0x90;
inline constexpr std::uint16_t kScrollLock = 0x91;
inline constexpr std::uint16_t kLeftWindows = 0x5B;
inline constexpr std::uint16_t kRightWindows = 0x5C;
inline constexpr std::uint16_t kApps = 0x5D;
}  // namespace console_key

// The key text of one key-down event; empty when the event gives no key.
std::string PcKeyOf(const ConsoleKeyEvent& event);

}  // namespace parrotly
