// SPDX-License-Identifier: MIT
#pragma once

// Conversions between the charset of a reader's file and the editor's (the
// locale's), through the C library's iconv.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/text_output.h"
#include "quoting/window_style.h"
#include "readers/settings_reader.h"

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

// The same, strictly, for a text put in pieces as it is made: the converted
// bytes go on to put as each piece is converted, in blocks, so that neither
// text is held whole. The text's charset has one byte a character (a
// reader's file), so no piece ends inside a character. Once a character
// fails, nothing more goes on.
class StreamConversion {
 public:
  StreamConversion(std::string_view from, std::string_view to, BytePut put);
  ~StreamConversion();
  StreamConversion(const StreamConversion&) = delete;
  StreamConversion& operator=(const StreamConversion&) = delete;

  void Put(std::string_view bytes);
  // Ends the text: true when all of it converted; false when iconv knows a
  // name not or a character failed (what went on stops before it).
  bool Finish();
  // The converted text differs from the text put, so far.
  bool changed() const { return changed_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  BytePut put_;
  bool failed_ = false;
  bool changed_ = false;
};

// A charset by iconv's name as a front end writes its reply in it (the
// locale's): how the reply is written (UTF-8, or one byte a character with the
// box characters where the charset has them all), its texts in UTF-8 for the
// screen, and the target the settings' own texts are put into. Each converter
// is opened when first needed and kept; it holds the box's bytes, so it stays
// where it was made.
class ReplyCodeset {
 public:
  explicit ReplyCodeset(std::string codeset);
  ~ReplyCodeset();
  ReplyCodeset(const ReplyCodeset&) = delete;
  ReplyCodeset& operator=(const ReplyCodeset&) = delete;

  const ReplyCharset& charset();
  // The text in UTF-8; each byte that does not convert shows as '?'.
  std::string ToUtf8(std::string_view text);
  // UTF-8 as it is; another charset a character at a time, none for one it
  // lacks. It uses this object, which must outlive it.
  TextTarget Target();

 private:
  struct Converters;
  std::string codeset_;
  std::unique_ptr<Converters> converters_;
};

}  // namespace parrotly::editor
