// SPDX-License-Identifier: MIT
#pragma once

// MultiMail's console charset, and how its text shows on the screen's code
// page 437.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "editor/charset_conversion.h"
#include "quoting/window_style.h"

namespace parrotly::multimail {

// The two console charsets MultiMail knows.
enum class MailCharset { kLatin1, kCp437 };

// MultiMail's own reading of a "Charset:" value: it looks at the first letter
// only, "L" (either case) is Latin-1 and so is an empty value, anything else is
// CP437 ("ISO-8859-1" included).
MailCharset CharsetOfSetting(std::string_view value);

// The value of the last "Charset:" line of a .mmailrc (the keyword in any
// case, spaces around the value dropped); none when there is no such line.
std::optional<std::string> MmailrcCharset(std::string_view mmailrc);

// A charset named on Parrotly's command line: "CP437", "IBM437", "437",
// "Latin-1", "Latin1", "ISO-8859-1", "ISO8859-1" in any case. None for
// anything else, so a mistyped name is told, not guessed.
std::optional<MailCharset> CharsetNamed(std::string_view name);

std::string_view CharsetName(MailCharset charset);  // as the user writes it
std::string_view IconvName(MailCharset charset);    // as iconv knows it
// How the reply is written in the charset: one byte a character, the box in
// code page 437's double lines or, in Latin-1, which has none, in ASCII.
ReplyCharset ReplyCharsetOf(MailCharset charset);

// The text as the screen model shows it (code page 437): ASCII as it is, a
// Latin-1 character without a code page 437 form as '?'.
std::string ScreenText(MailCharset charset, std::string_view text);

// The conversions are the editor round's: the names stay usable here.
using editor::Conversion;
using editor::Convert;

}  // namespace parrotly::multimail
