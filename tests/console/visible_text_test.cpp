// SPDX-License-Identifier: MIT
#include "console/visible_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace parrotly {
namespace {

// Control bytes become a backslash and three octal digits, so 0x1b shows as \033. Backslashes
// already in the text are not doubled, which keeps DOS paths readable.
TEST(VisibleText, ShowsEveryControlByteAsAnOctalEscape) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;
  };
  // Bytes 0x80 to 0x9f are escaped unless they belong to a valid UTF-8 character that is no
  // control itself; from 0xa0 up, a stray byte stays as a Latin-1 letter would. Literals such as
  // "\x9b" "2J" are split because a hex escape would take the 2 as another digit.
  const Case cases[] = {
      {"plain text and DOS names stay", "C:\\WORK\\NEW.MSG: Disk full",
       "C:\\WORK\\NEW.MSG: Disk full"},
      {"an OSC title", "N\x1b]0;PWNED\x07.MSG", "N\\033]0;PWNED\\007.MSG"},
      {"a CSI clear and a line end", "\x1b[2J\r\n", "\\033[2J\\015\\012"},
      {"NUL, tab and DEL", std::string("a\0b\tc\x7f", 6), "a\\000b\\011c\\177"},
      {"a lone C1 byte",
       "\x9b"
       "2J",
       "\\2332J"},
      {"a C1 control in UTF-8",
       "\xc2\x9b"
       "2J\xc2\x85",
       "\\302\\2332J\\302\\205"},
      {"UTF-8 letters, a no-break space and a box line stay",
       "\xc3\x84\xc3\x9f\xc2\xa0\xe2\x95\x90", "\xc3\x84\xc3\x9f\xc2\xa0\xe2\x95\x90"},
      {"a four-byte character stays", "\xf0\x9f\xa6\x9c", "\xf0\x9f\xa6\x9c"},
      {"a continuation byte after a character is stray", "\xc3\x84\x9b", "\xc3\x84\\233"},
      {"an overlong form is no character", "\xe0\x82\x9b", "\xe0\\202\\233"},
      {"a cut character at the end", "x\xe2\x95", "x\xe2\\225"},
      {"Latin-1 letters stay", "caf\xe9 \xa3", "caf\xe9 \xa3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VisibleText(c.bytes), c.shown);
  }
}

TEST(DecodeUtf8, TheCodeAndLengthOfTheFirstCharacter) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<char32_t> code;
    std::size_t length;
  };
  // A sequence that is no character gives no code and a length of 1, so a caller can step over one
  // byte and try again. The overlong form would otherwise decode to 0x9b, a C1 control.
  const Case cases[] = {
      {"ASCII is its own code", "Ab", U'A', 1},
      {"a two-byte letter", "\xc3\x84x", U'\u00C4', 2},
      {"a box line", "\xe2\x95\x90", U'\u2550', 3},
      {"a four-byte character", "\xf0\x9f\xa6\x9c", U'\U0001F99C', 4},
      {"a stray continuation byte", "\x9b", std::nullopt, 1},
      {"an overlong form", "\xe0\x82\x9b", std::nullopt, 1},
      {"a surrogate", "\xed\xa0\x80", std::nullopt, 1},
      {"a cut character", "\xe2\x95", std::nullopt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zero is no valid result here, so the check also proves that the length is set when decoding
    // fails.
    std::size_t length = 0;
    EXPECT_EQ(DecodeUtf8(c.bytes, length), c.code);
    EXPECT_EQ(length, c.length);
  }
}

TEST(DisplayColumns, TabsWideAndCombiningCharacters) {
  struct Case {
    const char* name;
    std::string text;
    bool utf8;
    std::size_t start;
    std::size_t columns;
  };
  // The result is the column reached, counted from 0, not the width of the text: a tab from column
  // 5 gives 8, and one from column 8 gives 16. With utf8 false each byte of the two-byte letter
  // takes a column, so the count is 5 instead of 4.
  const Case cases[] = {
      {"ASCII, one a byte", "abc", true, 0, 3},
      {"a tab to the next multiple of 8", "a\tb", true, 0, 9},
      {"a tab from a later column", "\t", true, 5, 8},
      {"a tab right on a stop goes a whole stop", "\t", true, 8, 16},
      {"a two-byte letter is one column", "caf\xc3\xa9", true, 0, 4},
      {"the same bytes in an 8-bit charset", "caf\xc3\xa9", false, 0, 5},
      {"CJK ideographs are two columns", "\xe6\x97\xa5\xe6\x9c\xac", true, 0, 4},
      {"fullwidth forms are two", "\xef\xbc\xa1", true, 0, 2},
      {"Hangul syllables are two", "\xea\xb0\x80", true, 0, 2},
      {"an emoji is two", "\xf0\x9f\xa6\x9c", true, 0, 2},
      {"a combining acute is none", "e\xcc\x81", true, 0, 1},
      {"a zero-width joiner is none",
       "a\xe2\x80\x8d"
       "b",
       true, 0, 2},
      {"a tab after a wide character counts its two", "\xe6\x97\xa5\t", true, 0, 8},
      {"a byte that starts no character is one", "\xff\xfe", true, 0, 2},
      {"a cut character is one a byte", "\xe6\x97", true, 0, 2},
      {"box lines are one", "\xe2\x95\x90", true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DisplayColumns(c.text, c.utf8, c.start), c.columns);
  }
}

TEST(CharacterColumns, TheEdgesOfTheRanges) {
  // Codes on both sides of a range's edge are tested, since a bound that is off by one would show
  // only there.
  EXPECT_EQ(CharacterColumns(U'\u10FF'), 1);
  EXPECT_EQ(CharacterColumns(U'\u1100'), 2);  // Hangul Jamo initial consonants
  EXPECT_EQ(CharacterColumns(U'\u115F'), 2);
  EXPECT_EQ(CharacterColumns(U'\u1160'), 0);  // the vowels that join them
  EXPECT_EQ(CharacterColumns(U'\u3000'), 2);  // the ideographic space
  EXPECT_EQ(CharacterColumns(U'\u00AD'), 1);  // the soft hyphen shows
  EXPECT_EQ(CharacterColumns(U'\u0300'), 0);
  EXPECT_EQ(CharacterColumns(U'\U00020000'), 2);
  EXPECT_EQ(CharacterColumns(U'\U0010FFFF'), 1);
}

TEST(VisibleText, AMessageLineIsOneLine) {
  // The line feed inside the text turns into \012, so the one that MessageLine adds at the end is
  // the only real line end.
  EXPECT_EQ(MessageLine("parrotly-mm", "cannot read a\nb\x1b"),
            "parrotly-mm: cannot read a\\012b\\033\n");
}

}  // namespace
}  // namespace parrotly
