// SPDX-License-Identifier: MIT
#include "windows/console_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace parrotly {
namespace {

using namespace console_key;

// Checks PcKeyOf, which turns one console key event into the bytes a PC program would read. An
// event carries the virtual key, the scan code, the UTF-16 character and the modifier state, in
// that order. The result is one code page 437 byte, a zero byte with an extended code, or an empty
// string for an event that gives no key.
struct KeyCase {
  const char* name;
  ConsoleKeyEvent event;
  std::string key;
};

// Builds the string from a list because it starts with a zero byte. Codes above 127, such as 133
// for F11, still keep their eight bits through the cast.
std::string Ext(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

// Virtual keys and scan codes as the console reports them.
constexpr std::uint16_t kVkA = 0x41, kVkReturn = 0x0D, kVkEscape = 0x1B, kVkBack = 0x08,
                        kVkTab = 0x09, kVkUp = 0x26, kVkDown = 0x28, kVkLeft = 0x25, kVkEnd = 0x23,
                        kVkDelete = 0x2E, kVkF1 = 0x70, kVkF11 = 0x7A, kVk1 = 0x31, kVkSpace = 0x20;

// The modifier picks the code: F1 has scan code 59 and gives 59 plain, 84 with Shift, 94 with Ctrl
// and 104 with Alt. Alt with a letter gives the letter's scan code, but Alt+1 gives 120 and not
// its scan code 2. Right Alt together with left Ctrl is AltGr, so the character wins over both
// modifiers.
TEST(ConsoleKeys, GivesThePcCodesOfEachKey) {
  const KeyCase cases[] = {
      {"letter", {kVkA, 30, u'a', 0}, "a"},
      {"capital", {kVkA, 30, u'A', kShift}, "A"},
      {"Enter", {kVkReturn, 28, u'\r', 0}, "\r"},
      {"Esc", {kVkEscape, 1, 0x1b, 0}, "\x1b"},
      {"Backspace", {kVkBack, 14, u'\b', 0}, "\b"},
      {"Tab", {kVkTab, 15, u'\t', 0}, "\t"},
      {"Shift+Tab", {kVkTab, 15, u'\t', kShift}, Ext(15)},
      {"Ctrl+C", {0x43, 46, 3, kLeftCtrl}, "\x03"},
      {"Ctrl+Break", {kCancel, 70, 0, kRightCtrl}, "\x03"},
      {"code page 437 letter", {0xDE, 40, u'é', 0}, "\x82"},
      {"box glyph typed", {0, 0, u'╔', 0}, "\xc9"},
      {"character outside code page 437", {0, 0, u'€', 0}, ""},
      {"half of a surrogate pair", {0, 0, 0xD83D, 0}, ""},
      {"F1", {kVkF1, 59, 0, 0}, Ext(59)},
      {"Shift+F1", {kVkF1, 59, 0, kShift}, Ext(84)},
      {"Ctrl+F1", {kVkF1, 59, 0, kLeftCtrl}, Ext(94)},
      {"Alt+F1", {kVkF1, 59, 0, kLeftAlt}, Ext(104)},
      {"F11", {kVkF11, 87, 0, 0}, Ext(133)},
      {"Shift+F11", {kVkF11, 87, 0, kShift}, Ext(135)},
      {"Up", {kVkUp, 72, 0, 0x0100}, Ext(72)},
      {"Shift+Up", {kVkUp, 72, 0, kShift}, Ext(72)},
      {"Ctrl+Left", {kVkLeft, 75, 0, kRightCtrl}, Ext(115)},
      {"Ctrl+End", {kVkEnd, 79, 0, kLeftCtrl}, Ext(117)},
      {"Del", {kVkDelete, 83, 0, 0}, Ext(83)},
      {"Ctrl+Up has no PC code", {kVkUp, 72, 0, kLeftCtrl}, ""},
      {"Ctrl+Down has no PC code", {kVkDown, 80, 0, kLeftCtrl}, ""},
      {"Alt+letter", {kVkA, 30, u'a', kLeftAlt}, Ext(30)},
      {"Alt+1", {kVk1, 2, u'1', kLeftAlt}, Ext(120)},
      {"AltGr character", {0x51, 16, u'@', kRightAlt | kLeftCtrl}, "@"},
      {"Ctrl+Space", {kVkSpace, 57, 0, kLeftCtrl}, Ext(3)},
      {"Shift alone", {kShiftKey, 42, 0, kShift}, ""},
      {"Ctrl alone", {kControlKey, 29, 0, kLeftCtrl}, ""},
      {"Caps Lock", {kCapital, 58, 0, 0}, ""},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PcKeyOf(c.event), c.key);
  }
}

}  // namespace
}  // namespace parrotly
