// SPDX-License-Identifier: MIT
#include "posix/locale_charset.h"

#include <langinfo.h>

#include <clocale>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "posix/iconv_converter.h"

namespace parrotly {

// Takes the codeset from the environment's locale and picks the terminal's glyphs by it: the
// default table, the code page 437 one, or one converted character by character through iconv.
std::string LocaleCodeset() {
  const char* name = std::setlocale(LC_CTYPE, "");
  // A locale that is not installed makes setlocale return null; it then counts as "C" and ends as
  // UTF-8.
  const std::string locale = name != nullptr ? name : "C";
  std::string codeset = ::nl_langinfo(CODESET);
  // nl_langinfo answers for the locale in force, so the codeset is copied before C is put back.
  std::setlocale(LC_CTYPE, "C");
  if (locale == "C" || locale == "POSIX" || codeset.empty()) return "UTF-8";
  return codeset;
}

GlyphTable GlyphsOfLocale() {
  const std::string codeset = LocaleCodeset();
  switch (CharsetOfCodeset(codeset)) {
    case TerminalCharset::kUtf8:
      return GlyphTable{};
    case TerminalCharset::kCp437:
      return GlyphTable::Cp437();
    case TerminalCharset::kOther:
      break;
  }
  IconvConverter convert("UTF-8", codeset);
  return GlyphTable::Converted([&](char32_t c) -> std::optional<std::string> {
    if (!convert.ok()) return std::nullopt;
    std::string in;
    AppendUtf8(in, c);
    std::string_view rest = in;
    std::string out;
    if (convert.Run(rest, out) != 0) return std::nullopt;
    return out;
  });
}

}  // namespace parrotly
