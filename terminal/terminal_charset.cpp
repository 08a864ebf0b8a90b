// SPDX-License-Identifier: MIT
#include "terminal/terminal_charset.h"

#include "console/cp437.h"
#include "console/string_rules.h"

namespace parrotly {

namespace {

// By code, 16 to a row: 0 to 31, ASCII itself (127 the house, ^), 128 to 255.
constexpr std::string_view kStandIns =
    " oO*****#o#*****"
    "><|!PS#|^v><L-^v"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--//!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";
// Sixteen rows of sixteen, an escape such as \" counting as one character, so every std::uint8_t
// is a valid index and AsciiStandIn needs no bounds check.
static_assert(kStandIns.size() == 256);

// Takes the bytes of one converted glyph. An empty string is not a control here, so Converted
// tests for that separately.
bool ActsAsControl(std::string_view bytes) {
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b == 0x7f) return true;
  }
  // A lone byte 128 to 159 is a C1 control on most 8-bit terminals.
  return bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) >= 0x80 &&
         static_cast<unsigned char>(bytes[0]) < 0xa0;
}

// Leaves one spelling to compare: utf-8 and UTF_8 both become UTF8.
std::string Normalised(std::string_view codeset) {
  std::string name;
  for (const char c : codeset) {
    if (c == '-' || c == '_') continue;
    name += UpperCaseOf(c);
  }
  return name;
}

}  // namespace

TerminalCharset CharsetOfCodeset(std::string_view codeset) {
  const std::string name = Normalised(codeset);
  if (name == "UTF8") return TerminalCharset::kUtf8;
  if (name == "IBM437" || name == "CP437" || name == "437") return TerminalCharset::kCp437;
  return TerminalCharset::kOther;
}

char AsciiStandIn(std::uint8_t code) {
  return kStandIns[code];
}

// Cp437 and Converted start from this table too; Converted relies on it for codes 32 to 126, which
// it skips.
GlyphTable::GlyphTable() {
  for (int code = 0; code < 256; ++code) {
    glyphs_[code] = Cp437Glyph(static_cast<std::uint8_t>(code));
  }
}

GlyphTable GlyphTable::Cp437() {
  GlyphTable table;
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    // Sent raw, these would act instead of draw: 13 would return the cursor, so it goes out as *.
    const bool control = code < 32 || code == 127;
    table.glyphs_[code] = std::string(1, control ? AsciiStandIn(c) : static_cast<char>(c));
  }
  return table;
}

GlyphTable GlyphTable::Converted(const GlyphConverter& convert) {
  GlyphTable table;
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    // ASCII stays itself; a converter is asked only for the glyphs beyond it.
    if (code >= 32 && code < 127) continue;
    std::optional<std::string> bytes;
    if (code != 0) bytes = convert(kCp437ToUnicode[code]);
    table.glyphs_[code] = bytes && !bytes->empty() && !ActsAsControl(*bytes)
                              ? *bytes
                              : std::string(1, AsciiStandIn(c));
  }
  return table;
}

}  // namespace parrotly
