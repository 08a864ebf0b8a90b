#pragma once

// MultiMail's console charset, and the conversions between it, the screen's
// code page 437 and the locale's charset (the C library's iconv).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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
bool HasBoxCharacters(MailCharset charset);

// The text as the screen model shows it (code page 437): ASCII as it is, a
// Latin-1 character without a code page 437 form as '?'.
std::string ScreenText(MailCharset charset, std::string_view text);

struct Conversion {
  enum class Status {
    kDone,
    kUnknownCharset,  // iconv knows one of the two names not
    kInvalidInput,    // the bytes are not text in the charset they came in
    kNoForm,          // a character has no form in the target (strict only)
  };
  Status status = Status::kDone;
  std::string text;
  std::size_t replaced = 0;  // characters transliterated or made '?'
};

// Converts bytes from one charset to another. Strict: any character without a
// form in the target fails the conversion. Replacing: such a character is
// transliterated where the C library knows a stand-in ("EUR" for the euro
// sign), else '?', and counted.
Conversion Convert(std::string_view from, std::string_view to, std::string_view bytes,
                   bool replacing);

}  // namespace parrotly::multimail
