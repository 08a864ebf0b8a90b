// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "terminal/terminal_charset.h"

namespace parrotly {

// The locale's codeset (LC_ALL, LC_CTYPE, LANG) as iconv names it. The C and
// POSIX locales count as UTF-8: terminals that start under them are UTF-8 in
// practice. The run itself keeps the C locale.
std::string LocaleCodeset();

// The glyphs for the terminal's charset, from the locale's codeset. A codeset
// other than UTF-8 and code page 437 is reached through iconv.
GlyphTable GlyphsOfLocale();

}  // namespace parrotly
