// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace parrotly {

// The charsets a terminal may work in, as far as drawing cells goes.
enum class TerminalCharset {
  kUtf8,   // each code as its Unicode glyph in UTF-8
  kCp437,  // each code as its own byte, but for those that act as controls
  kOther,  // each glyph the charset has, converted; an ASCII stand-in for the rest
};

// The charset named by a locale's codeset (as nl_langinfo(CODESET) gives it),
// spelt in any case, with or without dashes and underscores.
TerminalCharset CharsetOfCodeset(std::string_view codeset);

// A plain ASCII character that stands in for a code where the terminal has no
// glyph for it: box lines as +, -, = and |, shades and blocks as #, letters
// without their accents.
char AsciiStandIn(std::uint8_t code);

// Converts one Unicode character to the terminal's charset; nothing when the
// charset has no such character.
using GlyphConverter = std::function<std::optional<std::string>(char32_t)>;

// The bytes a terminal is sent for each code page 437 code. None of them ever
// acts as a control on the terminal: a conversion that gives control bytes
// (or a C1 control) counts as no glyph.
class GlyphTable {
 public:
  // UTF-8.
  GlyphTable();
  static GlyphTable Cp437();
  static GlyphTable Converted(const GlyphConverter& convert);

  std::string_view operator[](std::uint8_t code) const { return glyphs_[code]; }

 private:
  std::array<std::string, 256> glyphs_;
};

}  // namespace parrotly
