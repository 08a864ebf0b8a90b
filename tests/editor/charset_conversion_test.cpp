// SPDX-License-Identifier: MIT
#include "editor/charset_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parrotly::editor {
namespace {

// The locale's charset as parrotly-mail writes its reply in it: the box where
// the charset has every box character, the screen's UTF-8 with '?' for a byte
// that is no character there, the settings' texts a character at a time.
TEST(ReplyCodeset, EachCharsetAsTheReplyHasIt) {
  struct Case {
    const char* codeset;
    bool utf8;
    std::optional<std::string> top_left;  // none: no box characters, ASCII
    std::string text;                     // in the codeset
    std::string in_utf8;
    TextCharset target;
    std::optional<std::string> e_acute;  // U+00E9 for the settings' texts
  };
  const std::vector<Case> cases = {
      {"UTF-8", true, "\xE2\x95\x94", "caf\xC3\xA9", "caf\xC3\xA9", TextCharset::kUtf8,
       std::nullopt},
      {"ISO-8859-1", false, std::nullopt, "caf\xE9", "caf\xC3\xA9", TextCharset::kLatin1, "\xE9"},
      {"IBM437", false, "\xC9", "caf\x82", "caf\xC3\xA9", TextCharset::kCp437, "\x82"},
      {"ANSI_X3.4-1968", false, std::nullopt, "a\xE9z", "a?z", TextCharset::kOtherBytes,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeset);
    ReplyCodeset codeset(c.codeset);
    const ReplyCharset& charset = codeset.charset();
    EXPECT_EQ(charset.utf8, c.utf8);
    ASSERT_EQ(charset.box.has_value(), c.top_left.has_value());
    if (c.top_left) {
      EXPECT_EQ(charset.box->top_left, *c.top_left);
    }
    EXPECT_EQ(codeset.ToUtf8(c.text), c.in_utf8);
    EXPECT_EQ(codeset.ToUtf8(c.text), c.in_utf8);  // the converter kept is reset for each text
    const TextTarget target = codeset.Target();
    EXPECT_EQ(target.charset, c.target);
    if (c.target == TextCharset::kUtf8) {
      EXPECT_FALSE(target.encode);
    } else {
      ASSERT_TRUE(target.encode);
      EXPECT_EQ(target.encode(U'\u00E9'), c.e_acute);
      EXPECT_EQ(target.encode(U'A'), "A");
    }
  }
}

// A text converted as it is put, in pieces of any size (one byte, many
// blocks at once): the same bytes as the whole conversion, put on in pieces
// no larger than a few blocks; a character the target lacks stops it,
// wherever it stands, with nothing after it put on.
TEST(StreamConversion, PiecesOfAnySize) {
  std::string latin1;
  for (int i = 0; i < 4000; ++i) latin1 += "caf\xe9 " + std::to_string(i) + "\n";
  std::string ascii(100000, 'a');
  const struct {
    const char* name;
    const char* to;
    std::string text;
    std::size_t piece;  // 0: all at once
    bool converts;
    bool changed;
  } kCases[] = {
      {"Latin-1 into UTF-8, a byte at a time", "UTF-8", latin1, 1, true, true},
      {"Latin-1 into UTF-8, all at once", "UTF-8", latin1, 0, true, true},
      {"ASCII stays as it is", "UTF-8", ascii, 7000, true, false},
      {"a character the target lacks past the first blocks", "ASCII", ascii + "\xe9" + ascii, 4096,
       false, false},
      {"a name iconv does not know", "NO-SUCH-CHARSET", "a", 0, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string out;
    std::size_t largest = 0;
    StreamConversion conversion("ISO-8859-1", c.to, [&](std::string_view bytes) {
      out.append(bytes);
      largest = std::max(largest, bytes.size());
    });
    std::string_view rest = c.text;
    while (!rest.empty()) {
      const std::size_t n = c.piece == 0 ? rest.size() : std::min(c.piece, rest.size());
      conversion.Put(rest.substr(0, n));
      rest.remove_prefix(n);
    }
    EXPECT_EQ(conversion.Finish(), c.converts);
    EXPECT_EQ(conversion.changed(), c.changed);
    EXPECT_LE(largest, std::size_t{64} * 1024);
    const Conversion whole = Convert("ISO-8859-1", c.to, c.text, false);
    if (c.converts) {
      EXPECT_EQ(out, whole.text);
    } else {
      EXPECT_NE(whole.status, Conversion::Status::kDone);
      EXPECT_LT(out.size(), c.text.size());
      EXPECT_TRUE(std::string_view(c.text).starts_with(out));
    }
  }
}

}  // namespace
}  // namespace parrotly::editor
