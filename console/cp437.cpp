// SPDX-License-Identifier: MIT
#include "console/cp437.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "console/visible_text.h"

namespace parrotly {

namespace {

// c in UTF-8 into out; gives how many bytes.
constexpr std::size_t EncodeUtf8(char32_t c, std::array<char, 4>& out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  // Three bytes carry 4, 6 and 6 bits of the character: U+2554 (╔) gives 0xE2, 0x95, 0x94.
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

// Each code's glyph as UTF-8, built once at compile time so that drawing a cell
// is a table look-up.
struct GlyphTable {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<std::uint8_t, 256> length{};
};

constexpr GlyphTable MakeGlyphTable() {
  GlyphTable table;
  for (int code = 0; code < 256; ++code) {
    table.length[code] =
        static_cast<std::uint8_t>(EncodeUtf8(kCp437ToUnicode[code], table.bytes[code]));
  }
  return table;
}

constexpr GlyphTable kGlyphs = MakeGlyphTable();

// (character, code) pairs sorted by character, for the way back.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 255> MakeReverse() {
  std::array<std::pair<char32_t, std::uint8_t>, 255> pairs{};
  // Code 0 is left out, so the way back never gives it; hence 255 pairs, with code 1 at index 0.
  for (int code = 1; code < 256; ++code) {
    pairs[code - 1] = {kCp437ToUnicode[code], static_cast<std::uint8_t>(code)};
  }
  // Pairs compare by character and then by code, so a character that several codes share would
  // have its lowest code first.
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

constexpr auto kReverse = MakeReverse();

}  // namespace

std::optional<std::uint8_t> Cp437FromUnicode(char32_t c) {
  // Listed codes start at 1, so a key with code 0 sorts before every pair of the same character
  // and the search lands on the first of them. It may also land on the next larger character,
  // which is why the character is compared again below.
  const auto it = std::lower_bound(kReverse.begin(), kReverse.end(), std::pair{c, std::uint8_t{0}});
  if (it == kReverse.end() || it->first != c) return std::nullopt;
  return it->second;
}

// Each decoded step adds exactly one byte, so `most` limits code page characters, not UTF-8 bytes.
// Input that does not decode and characters without a code both become '?'.
std::string Cp437FromUtf8(std::string_view utf8, std::size_t most) {
  std::string shown;
  shown.reserve(std::min(utf8.size(), most));
  while (!utf8.empty() && shown.size() < most) {
    std::size_t length = 1;
    const std::optional<char32_t> code = DecodeUtf8(utf8, length);
    const auto glyph = code ? Cp437FromUnicode(*code) : std::nullopt;
    shown += glyph ? static_cast<char>(*glyph) : '?';
    utf8.remove_prefix(length);
  }
  return shown;
}

void AppendUtf8(std::string& out, char32_t c) {
  std::array<char, 4> bytes{};
  out.append(bytes.data(), EncodeUtf8(c, bytes));
}

std::string_view Cp437Glyph(std::uint8_t code) {
  // The view points into the constant table, so it stays valid for the whole run. Its length must
  // be used, as no terminator is stored.
  return {kGlyphs.bytes[code].data(), kGlyphs.length[code]};
}

}  // namespace parrotly
