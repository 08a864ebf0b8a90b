/*
 * Checks and decodes UTF-8, and rewrites control bytes as octal text. Utf8Length holds the rules
 * for what is well formed; DecodeUtf8 and VisibleText both call it after dealing with ASCII, for
 * which it returns 0. MessageLine builds on VisibleText.
 */
#include "console/visible_text.h"

#include <cstddef>

namespace parrotly {

namespace {

bool Continues(unsigned char b) {
  return b >= 0x80 && b <= 0xbf;
}

}  // namespace

std::size_t Utf8Length(std::string_view bytes) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = at(0);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    // The second byte's range is narrowed where the lead alone is not enough: E0 and F0 would
    // allow overlong forms, ED surrogates, and F4 codes above 10FFFF.
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!Continues(at(i))) return 0;
  }
  return length;
}

std::optional<char32_t> DecodeUtf8(std::string_view bytes, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(bytes.front());
  length = 1;
  if (lead < 0x80) return lead;
  const std::size_t n = Utf8Length(bytes);
  if (n == 0) return std::nullopt;
  length = n;
  // The mask keeps the lead's payload bits, 1F for two bytes. In hex, C3 A9 gives 3, shifted to
  // C0, then joined with 29 to make E9.
  char32_t code = lead & (0xFF >> (n + 1));
  for (std::size_t i = 1; i < n; ++i)
    code = (code << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  return code;
}

namespace {

void AppendEscaped(std::string& out, unsigned char b) {
  out += '\\';
  out += static_cast<char>('0' + (b >> 6));
  out += static_cast<char>('0' + ((b >> 3) & 7));
  out += static_cast<char>('0' + (b & 7));
}

}  // namespace

std::string VisibleText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x20 || b == 0x7f || (b >= 0x80 && b <= 0x9f)) {
      AppendEscaped(out, b);
      ++i;
      continue;
    }
    if (b < 0x80) {
      out += bytes[i++];
      continue;
    }
    const std::size_t length = Utf8Length(bytes.substr(i));
    // U+0080 to U+009F: the C1 controls spelt in UTF-8.
    const bool c1 = length == 2 && b == 0xc2 && static_cast<unsigned char>(bytes[i + 1]) <= 0x9f;
    // Just one byte is consumed here, so the next is judged afresh: a cut-off E2 82 keeps E2 and
    // shows 82 as \202.
    if (length == 0) {
      out += bytes[i++];  // a lone byte 160 to 255: a letter in an 8-bit charset
    } else if (c1) {
      AppendEscaped(out, b);
      AppendEscaped(out, static_cast<unsigned char>(bytes[i + 1]));
      i += 2;
    } else {
      out.append(bytes.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string MessageLine(std::string_view program, std::string_view text) {
  std::string line(program);
  line += ": ";
  // A line feed inside text becomes \012, so text cannot split the message; program is added
  // unchanged.
  line += VisibleText(text);
  line += '\n';
  return line;
}

}  // namespace parrotly
