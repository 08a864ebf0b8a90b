// SPDX-License-Identifier: MIT
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace parrotly {
namespace {

// Two swapped glyphs could still pass the round trip below, so known codes are pinned here, among
// them both ends of the table and of ASCII.
TEST(Cp437, AnchorsOfTheTable) {
  const std::pair<int, char32_t> anchors[] = {
      {0, U' '},   {1, U'☺'},        {2, U'☻'},   {3, U'♥'},   {7, U'•'},   {13, U'♪'},
      {27, U'←'},  {31, U'▼'},       {32, U' '},  {65, U'A'},  {126, U'~'}, {127, U'⌂'},
      {128, U'Ç'}, {158, U'₧'},      {176, U'░'}, {186, U'║'}, {187, U'╗'}, {188, U'╝'},
      {200, U'╚'}, {201, U'╔'},      {205, U'═'}, {219, U'█'}, {224, U'α'}, {225, U'ß'},
      {254, U'■'}, {255, U'\u00A0'},
  };
  for (const auto& [code, glyph] : anchors) {
    SCOPED_TRACE(code);
    EXPECT_EQ(kCp437ToUnicode[code], glyph);
  }
}

TEST(Cp437, EveryCodeShowsAsAPrintableGlyphAndMapsBack) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char32_t c = kCp437ToUnicode[code];
    // 255 is U+00A0, just past the C1 range, so it passes; it also differs from the space of 32.
    EXPECT_FALSE(c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0)) << "a control character";
    // Bytes 0x80 to 0x9f are allowed here, since UTF-8 uses them as continuation bytes: Ç is c3
    // 87.
    for (unsigned char b : Cp437Glyph(static_cast<std::uint8_t>(code))) {
      EXPECT_FALSE(b < 0x20 || b == 0x7f) << "a control byte in the glyph";
    }
    if (code == 0) continue;  // shown as a space, which maps back to 32
    EXPECT_TRUE(seen.insert(c).second) << "two codes share a glyph";
    EXPECT_EQ(Cp437FromUnicode(c), code);
  }
  // A character outside the code page gives no code, not a substitute.
  EXPECT_EQ(Cp437FromUnicode(U'€'), std::nullopt);
}

TEST(Cp437, GlyphsAreUtf8) {
  EXPECT_EQ(Cp437Glyph('A'), "A");
  EXPECT_EQ(Cp437Glyph(130), "\xc3\xa9");
  EXPECT_EQ(Cp437Glyph(201), "\xe2\x95\x94");
  EXPECT_EQ(Cp437Glyph(27), "\xe2\x86\x90");
  std::string s;
  // A character above 0xffff takes four bytes, a length no glyph of the table needs.
  AppendUtf8(s, U'😀');
  EXPECT_EQ(s, "\xf0\x9f\x98\x80");
}

}  // namespace
}  // namespace parrotly
