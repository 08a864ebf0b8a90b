#include "multimail/charset.h"

#include <cctype>
#include <cerrno>

#include "console/cp437.h"
#include "multimail/marker_header.h"
#include "posix/iconv_converter.h"

namespace parrotly::multimail {

namespace {

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string_view Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

constexpr std::string_view kWide = "UTF-32LE";

}  // namespace

MailCharset CharsetOfSetting(std::string_view value) {
  value = Trimmed(value);
  if (value.empty() || Lower(value.front()) == 'l') return MailCharset::kLatin1;
  return MailCharset::kCp437;
}

std::optional<std::string> MmailrcCharset(std::string_view mmailrc) {
  std::optional<std::string> value;
  for (const std::string& line : SplitLines(mmailrc)) {
    const std::string_view text = Trimmed(line);
    if (text.starts_with('#')) continue;
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) continue;
    if (!SameWord(Trimmed(text.substr(0, colon)), "charset")) continue;
    value = std::string(Trimmed(text.substr(colon + 1)));
  }
  return value;
}

std::optional<MailCharset> CharsetNamed(std::string_view name) {
  name = Trimmed(name);
  for (std::string_view known : {"CP437", "IBM437", "437"}) {
    if (SameWord(name, known)) return MailCharset::kCp437;
  }
  for (std::string_view known : {"Latin-1", "Latin1", "ISO-8859-1", "ISO8859-1"}) {
    if (SameWord(name, known)) return MailCharset::kLatin1;
  }
  return std::nullopt;
}

std::string_view CharsetName(MailCharset charset) {
  return charset == MailCharset::kCp437 ? "CP437" : "Latin-1";
}

std::string_view IconvName(MailCharset charset) {
  return charset == MailCharset::kCp437 ? "CP437" : "ISO-8859-1";
}

bool HasBoxCharacters(MailCharset charset) {
  return charset == MailCharset::kCp437;
}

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

Conversion Convert(std::string_view from, std::string_view to, std::string_view bytes,
                   bool replacing) {
  Conversion result;
  if (!replacing) {
    IconvConverter strict(from, to);
    if (!strict.ok()) return {Conversion::Status::kUnknownCharset, {}, 0};
    std::string_view in = bytes;
    const int error = strict.Run(in, result.text);
    if (error == 0) return result;
    // Tell a byte that is not text from a character the target lacks.
    IconvConverter check(from, kWide);
    std::string wide;
    std::string_view again = bytes;
    const bool valid = check.ok() && check.Run(again, wide) == 0;
    result.status = valid ? Conversion::Status::kNoForm : Conversion::Status::kInvalidInput;
    result.text.clear();
    return result;
  }

  // Through UTF-32, so each character that has no form is one 4-byte unit.
  IconvConverter decode(from, kWide);
  IconvConverter encode(kWide, to);
  std::string translit_name(to);
  translit_name.append("//TRANSLIT");
  IconvConverter stand_in(kWide, translit_name);
  if (!decode.ok() || !encode.ok() || !stand_in.ok()) {
    return {Conversion::Status::kUnknownCharset, {}, 0};
  }
  std::string wide;
  std::string_view in = bytes;
  if (decode.Run(in, wide) != 0) return {Conversion::Status::kInvalidInput, {}, 0};
  std::string_view rest = wide;
  while (encode.Run(rest, result.text) == EILSEQ) {
    std::string_view one = rest.substr(0, 4);
    rest.remove_prefix(one.size());
    std::string replacement;
    if (stand_in.Run(one, replacement) != 0 || replacement.empty()) {
      result.text.push_back('?');
    } else {
      result.text.append(replacement);
    }
    ++result.replaced;
  }
  return result;
}

}  // namespace parrotly::multimail
