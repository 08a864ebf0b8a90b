// SPDX-License-Identifier: MIT
#include "windows/console_keys.h"

#include <cstddef>
#include <optional>

#include "console/cp437.h"
#include "console/pc_keys.h"

namespace parrotly {

namespace {

using namespace console_key;

// The console's scan code of an extended key: the PC's plain code, but for
// F11 and F12, whose scan codes are 87 and 88.
std::uint8_t ConsoleScanCode(PcKey key) {
  if (key == PcKey::kF11) return 87;
  if (key == PcKey::kF12) return 88;
  return CodesOf(key).plain;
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
        return ExtendedKeyText(static_cast<std::uint8_t>(event.scan_code));
      }
      if (c >= u'0' && c <= u'9') return ExtendedKeyText(kAltKeyCodes.code[c]);
    }
    if (c == u'\t' && shift) return ExtendedKeyText(kShiftTabCode);
    if (c >= 0xD800 && c <= 0xDFFF) return {};  // half of a character outside the BMP
    // Control characters (Enter, Esc, Ctrl with a letter) are their codes.
    const auto code =
        c < 0x80 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(c)) : Cp437FromUnicode(c);
    if (!code) return {};
    return std::string(1, static_cast<char>(*code));
  }

  // Ctrl+Space and Ctrl+@ give no character on the console; the PC gives 0, 3.
  if (ctrl && event.virtual_key == 0x20) return ExtendedKeyText(kCtrlSpaceCode);

  for (std::size_t i = 0; i < kPcKeyCount; ++i) {
    const auto key = static_cast<PcKey>(i);
    if (ConsoleScanCode(key) != event.scan_code) continue;
    return ExtendedKeyText(PcKeyCode(key, shift, ctrl, alt));
  }
  return {};
}

}  // namespace parrotly
