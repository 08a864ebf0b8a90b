// SPDX-License-Identifier: MIT
#include "terminal/terminal_charset.h"

#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"

namespace parrotly {
namespace {

// Tests how a codeset name selects a terminal charset, and the tables that give the bytes to send
// for each of the 256 code page 437 codes. AsciiStandIn supplies a printable substitute, which the
// code page 437 and converted tables fall back on where a code has no usable byte or conversion;
// the default table holds the UTF-8 glyphs. ActsAsControl is the shared check that no entry can
// steer the terminal instead of showing a character.
TEST(TerminalCharset, TheCodesetNamesTheCharset) {
  const std::pair<const char*, TerminalCharset> cases[] = {
      {"UTF-8", TerminalCharset::kUtf8},
      {"utf8", TerminalCharset::kUtf8},
      {"IBM437", TerminalCharset::kCp437},
      {"cp437", TerminalCharset::kCp437},
      {"CP-437", TerminalCharset::kCp437},
      {"ISO-8859-1", TerminalCharset::kOther},
      {"ANSI_X3.4-1968", TerminalCharset::kOther},
      {"KOI8-R", TerminalCharset::kOther},
      {"", TerminalCharset::kOther},
  };
  for (const auto& [codeset, charset] : cases) {
    SCOPED_TRACE(codeset);
    EXPECT_EQ(CharsetOfCodeset(codeset), charset);
  }
}

TEST(TerminalCharset, StandInsArePlainAsciiWithBoxLinesAsLinesAndBlocksAsHashes) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char c = AsciiStandIn(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(c >= 32 && c < 127) << "not printable ASCII";
    if (code >= 32 && code < 127) {
      EXPECT_EQ(c, static_cast<char>(code)) << "ASCII is itself";
    }
    // The box lines fill 179 to 218 without a gap; the shades, 176 to 178, and the blocks from 219
    // lie outside and are checked by the anchors.
    if (code >= 179 && code <= 218) {
      EXPECT_NE(std::string("+-=|").find(c), std::string::npos) << "a box line";
    }
  }
  const std::pair<int, char> anchors[] = {
      {201, '+'}, {205, '='}, {187, '+'}, {186, '|'}, {179, '|'}, {196, '-'},
      {197, '+'}, {176, '#'}, {177, '#'}, {178, '#'}, {219, '#'}, {220, '#'},
      {223, '#'}, {254, '#'}, {130, 'e'}, {128, 'C'}, {165, 'N'}, {0, ' '},
      {255, ' '}, {1, 'o'},   {27, '<'},  {127, '^'},
  };
  for (const auto& [code, c] : anchors) {
    SCOPED_TRACE(code);
    EXPECT_EQ(AsciiStandIn(static_cast<std::uint8_t>(code)), c);
  }
}

bool ActsAsControl(std::string_view bytes) {
  for (const char ch : bytes) {
    // Where char is signed, a byte such as 0xc9 would be negative and pass for a control. Bytes
    // 0x80 to 0x9f are not counted, since code page 437 has letters there.
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b == 0x7f) return true;
  }
  return false;
}

TEST(TerminalCharset, Cp437SendsTheBytesButNeverAControl) {
  const GlyphTable table = GlyphTable::Cp437();
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const auto c = static_cast<std::uint8_t>(code);
    // One byte per code, checked first because the entry's first byte is read below.
    ASSERT_EQ(table[c].size(), 1u);
    EXPECT_FALSE(ActsAsControl(table[c]));
    if (code >= 32 && code != 127) {
      EXPECT_EQ(static_cast<unsigned char>(table[c][0]), code);
    }
  }
  EXPECT_EQ(table[7], "*");
  EXPECT_EQ(table[27], "<") << "Esc must not reach the terminal";
}

// Latin-1 has the characters up to U+00FF; the box lines are not among them.
std::optional<std::string> Latin1(char32_t c) {
  if (c > 0xff) return std::nullopt;
  return std::string(1, static_cast<char>(c));
}

TEST(TerminalCharset, OtherCharsetsGetWhatTheyHaveAndStandInsForTheRest) {
  const GlyphTable table = GlyphTable::Converted(Latin1);
  EXPECT_EQ(table[130], "\xe9") << "é";
  EXPECT_EQ(table[225], "\xdf") << "ß";
  EXPECT_EQ(table[255], "\xa0") << "the no-break space";
  EXPECT_EQ(table[201], "+");
  EXPECT_EQ(table[205], "=");
  EXPECT_EQ(table[186], "|");
  EXPECT_EQ(table[219], "#");
  EXPECT_EQ(table[1], "o") << "☺ is not in Latin-1";
  EXPECT_EQ(table['A'], "A");
  EXPECT_EQ(table[0], " ");

  // A conversion that would act as a control counts as none.
  const GlyphTable hostile = GlyphTable::Converted([](char32_t c) -> std::optional<std::string> {
    if (c == U'é') return std::string("\x1b[2J");
    // ActsAsControl does not notice this byte, so the expectation of "u" for code 129 is what
    // covers it.
    if (c == U'ü') return std::string("\x85");  // NEL, a C1 control
    // An empty conversion also counts as none, so code 135 must give "c" and not vanish from the
    // screen.
    if (c == U'ç') return std::string();
    return std::string("\xa4\xa2");  // two bytes of a multibyte charset
  });
  EXPECT_EQ(hostile[130], "e");
  EXPECT_EQ(hostile[129], "u");
  EXPECT_EQ(hostile[135], "c");
  EXPECT_EQ(hostile[201], "\xa4\xa2");
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(ActsAsControl(hostile[static_cast<std::uint8_t>(code)]));
  }
}

TEST(TerminalCharset, Utf8IsTheGlyphTable) {
  const GlyphTable table;
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    EXPECT_EQ(table[c], Cp437Glyph(c)) << code;
  }
}

}  // namespace
}  // namespace parrotly
