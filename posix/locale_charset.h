#pragma once

#include "console/terminal_charset.h"

namespace parrotly {

// The glyphs for the terminal's charset, from the locale's codeset
// (LC_ALL, LC_CTYPE, LANG). The C and POSIX locales count as UTF-8: terminals
// that start under them are UTF-8 in practice. A codeset other than UTF-8 and
// code page 437 is reached through iconv. The run itself keeps the C locale.
GlyphTable GlyphsOfLocale();

}  // namespace parrotly
