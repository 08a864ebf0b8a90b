// SPDX-License-Identifier: MIT
#include "editor/charset_conversion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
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

}  // namespace
}  // namespace parrotly::editor
