#include "windows/console_keys.h"

#include <array>
#include <optional>

#include "console/cp437.h"
#include "console/text_screen.h"

namespace parrotly {

namespace {

using namespace console_key;

// An extended key by its plain scan code, with its codes under Shift, Ctrl
// and Alt (0: the PC has no code for the combination, the key is dropped).
struct ExtendedKey {
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr std::array<ExtendedKey, 22> kExtendedKeys{{
    {72, 72, 0, 0},       // Up
    {80, 80, 0, 0},       // Down
    {77, 77, 116, 0},     // Right
    {75, 75, 115, 0},     // Left
    {71, 71, 119, 0},     // Home
    {79, 79, 117, 0},     // End
    {73, 73, 132, 0},     // PgUp
    {81, 81, 118, 0},     // PgDn
    {82, 82, 0, 0},       // Ins
    {83, 83, 0, 0},       // Del
    {59, 84, 94, 104},    // F1
    {60, 85, 95, 105},    // F2
    {61, 86, 96, 106},    // F3
    {62, 87, 97, 107},    // F4
    {63, 88, 98, 108},    // F5
    {64, 89, 99, 109},    // F6
    {65, 90, 100, 110},   // F7
    {66, 91, 101, 111},   // F8
    {67, 92, 102, 112},   // F9
    {68, 93, 103, 113},   // F10
    {87, 135, 137, 139},  // F11 (its scan code is 87; the PC's key code is 133)
    {88, 136, 138, 140},  // F12 (88; the PC gives 134)
}};

// The PC's plain codes of F11 and F12 differ from their scan codes.
std::uint8_t PlainCode(std::uint8_t scan) {
  if (scan == 87) return 133;
  if (scan == 88) return 134;
  return scan;
}

bool IsLoneModifier(std::uint16_t key) {
  switch (key) {
    case kShiftKey:
    case kControlKey:
    case kMenuKey:
    case kCapital:
    case kNumLock:
    case kScrollLock:
    case kLeftWindows:
    case kRightWindows:
    case kApps:
    case kPause:
      return true;
    default:
      return false;
  }
}

std::string Extended(std::uint8_t scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

// The PC's Alt codes for the top row of digits: 1 to 9 give 120 to 128, 0 gives 129.
std::optional<std::uint8_t> AltDigit(char16_t c) {
  if (c >= u'1' && c <= u'9') return static_cast<std::uint8_t>(120 + (c - u'1'));
  if (c == u'0') return 129;
  return std::nullopt;
}

}  // namespace

std::string PcKeyOf(const ConsoleKeyEvent& event) {
  const std::uint32_t state = event.control_state;
  const bool alt = (state & (kLeftAlt | kRightAlt)) != 0;
  const bool ctrl = (state & (kLeftCtrl | kRightCtrl)) != 0;
  const bool shift = (state & kShift) != 0;
  // AltGr arrives as right Alt with left Ctrl: its character is the key.
  const bool alt_gr = (state & kRightAlt) != 0 && (state & kLeftCtrl) != 0;

  if (event.virtual_key == kCancel) return std::string(kBreakKey);
  if (IsLoneModifier(event.virtual_key)) return {};

  if (event.character != 0) {
    const char16_t c = event.character;
    if (alt && !ctrl && !alt_gr) {
      if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
        return Extended(static_cast<std::uint8_t>(event.scan_code));
      }
      if (const auto code = AltDigit(c)) return Extended(*code);
    }
    if (c == u'\t' && shift) return Extended(15);  // Shift+Tab
    if (c >= 0xD800 && c <= 0xDFFF) return {};     // half of a character outside the BMP
    // Control characters (Enter, Esc, Ctrl with a letter) are their codes.
    const auto code =
        c < 0x80 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(c)) : Cp437FromUnicode(c);
    if (!code) return {};
    return std::string(1, static_cast<char>(*code));
  }

  // Ctrl+Space and Ctrl+@ give no character on the console; the PC gives 0, 3.
  if (ctrl && event.virtual_key == 0x20) return Extended(3);

  for (const ExtendedKey& key : kExtendedKeys) {
    if (key.plain != event.scan_code) continue;
    std::uint8_t code = PlainCode(key.plain);
    if (alt) {
      code = key.alt;
    } else if (ctrl) {
      code = key.ctrl;
    } else if (shift) {
      code = key.shift == key.plain ? PlainCode(key.plain) : key.shift;
    }
    if (code == 0) return {};
    return Extended(code);
  }
  return {};
}

}  // namespace parrotly
