// SPDX-License-Identifier: MIT
#include "multimail/charset.h"

#include "console/cp437.h"
#include "console/string_rules.h"
#include "multimail/marker_header.h"

namespace parrotly::multimail {

// Turns charset settings and names into a MailCharset, and that into the names, reply charset and
// screen text that depend on it. A setting found by MmailrcCharset can go to CharsetOfSetting,
// which accepts any text, while CharsetNamed knows only fixed spellings.
MailCharset CharsetOfSetting(std::string_view value) {
  value = Trimmed(value);
  if (value.empty() || LowerCaseOf(value.front()) == 'l') return MailCharset::kLatin1;
  return MailCharset::kCp437;
}

// A later charset line replaces an earlier one. A line with nothing after the colon gives an empty
// string, not none, and CharsetOfSetting reads that as Latin-1.
std::optional<std::string> MmailrcCharset(std::string_view mmailrc) {
  std::optional<std::string> value;
  for (const std::string& line : SplitLines(mmailrc)) {
    const std::string_view text = Trimmed(line);
    if (text.starts_with('#')) continue;
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) continue;
    if (!SameIgnoringCase(Trimmed(text.substr(0, colon)), "charset")) continue;
    value = std::string(Trimmed(text.substr(colon + 1)));
  }
  return value;
}

// An unknown name gives none, so the caller can tell it from a charset; case and outer blanks do
// not matter.
std::optional<MailCharset> CharsetNamed(std::string_view name) {
  name = Trimmed(name);
  for (std::string_view known : {"CP437", "IBM437", "437"}) {
    if (SameIgnoringCase(name, known)) return MailCharset::kCp437;
  }
  for (std::string_view known : {"Latin-1", "Latin1", "ISO-8859-1", "ISO8859-1"}) {
    if (SameIgnoringCase(name, known)) return MailCharset::kLatin1;
  }
  return std::nullopt;
}

std::string_view CharsetName(MailCharset charset) {
  return charset == MailCharset::kCp437 ? "CP437" : "Latin-1";
}

std::string_view IconvName(MailCharset charset) {
  return charset == MailCharset::kCp437 ? "CP437" : "ISO-8859-1";
}

ReplyCharset ReplyCharsetOf(MailCharset charset) {
  if (charset == MailCharset::kCp437) return kCodePage437;
  return ReplyCharset{.utf8 = false, .box = std::nullopt};
}

// Each byte gives exactly one byte, so columns stay aligned: Latin-1 0xE9 (é) becomes 0x82, and a
// character that code page 437 lacks becomes '?'.
std::string ScreenText(MailCharset charset, std::string_view text) {
  if (charset == MailCharset::kCp437) return std::string(text);
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 128) {
      shown += c;
      continue;
    }
    // A Latin-1 byte is its own Unicode code point.
    const auto code = Cp437FromUnicode(static_cast<char32_t>(byte));
    shown += code ? static_cast<char>(*code) : '?';
  }
  return shown;
}

}  // namespace parrotly::multimail
