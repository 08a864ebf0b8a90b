// SPDX-License-Identifier: MIT
#pragma once

// Conversions between the charset of a reader's file and the editor's (the
// locale's), through the C library's iconv.

#include <cstddef>
#include <string>
#include <string_view>

namespace parrotly::editor {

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

}  // namespace parrotly::editor
