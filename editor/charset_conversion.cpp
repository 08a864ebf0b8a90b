// SPDX-License-Identifier: MIT
#include "editor/charset_conversion.h"

#include <cerrno>

#include "posix/iconv_converter.h"

namespace parrotly::editor {

namespace {

constexpr std::string_view kWide = "UTF-32LE";

}  // namespace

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

}  // namespace parrotly::editor
