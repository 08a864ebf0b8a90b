// SPDX-License-Identifier: MIT
#include "multimail/charset.h"

#include <gtest/gtest.h>

#include <string>

namespace parrotly::multimail {
namespace {

using Status = Conversion::Status;

// Each byte value once, in order, the zero byte included, so a conversion that stopped at a
// terminator would come back short. The counter is an int because an unsigned char could not reach
// 256 and the loop would not end.
std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// An L in either case, or an empty value, means Latin-1 and anything else CP437. So even
// "ISO-8859-1" gives kCp437 here, though CharsetNamed takes that same name as Latin-1.
TEST(MailCharsetSetting, ReadAsMultiMailReadsIt) {
  struct Case {
    std::string_view value;
    MailCharset charset;
  };
  // As MultiMail 0.52 was seen to take them: the first letter decides.
  const Case cases[] = {
      {"Latin-1", MailCharset::kLatin1},   {"latin1", MailCharset::kLatin1},
      {"L", MailCharset::kLatin1},         {"", MailCharset::kLatin1},
      {"CP437", MailCharset::kCp437},      {"cp437", MailCharset::kCp437},
      {"ISO-8859-1", MailCharset::kCp437}, {"XYZ", MailCharset::kCp437},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(CharsetOfSetting(c.value), c.charset);
  }
}

// The "# Charset:" line is a comment and doesn't count, the key is matched in any case, and of the
// two lines left the later one wins.
TEST(MailCharsetSetting, TheLastCharsetLineOfTheMmailrcCounts) {
  EXPECT_EQ(MmailrcCharset("Version: 0.52\n# Charset: CP437\ncharset:  CP437 \r\n"
                           "editor: vi\nCHARSET:Latin-1\n"),
            "Latin-1");
  // A line without a value gives an empty string, which CharsetOfSetting reads as Latin-1; nullopt
  // is kept for a file with no such line. "Charsets:" is another key, not a match by its
  // beginning.
  EXPECT_EQ(MmailrcCharset("Charset:\n"), "");
  EXPECT_EQ(MmailrcCharset("editor: vi\nCharsets: CP437\n"), std::nullopt);
}

TEST(MailCharsetSetting, CommandLineNamesAreStrict) {
  EXPECT_EQ(CharsetNamed("ibm437"), MailCharset::kCp437);
  EXPECT_EQ(CharsetNamed("iso-8859-1"), MailCharset::kLatin1);
  EXPECT_EQ(CharsetNamed("KOI8-R"), std::nullopt);
  EXPECT_EQ(CharsetNamed("L"), std::nullopt);
}

// What the editor sees and what comes back: every byte of either charset
// survives the trip through UTF-8.
TEST(CharsetRoundTrip, EveryByteComesBackThroughUtf8) {
  for (MailCharset charset : {MailCharset::kLatin1, MailCharset::kCp437}) {
    SCOPED_TRACE(CharsetName(charset));
    const Conversion there = Convert(IconvName(charset), "UTF-8", AllBytes(), false);
    ASSERT_EQ(there.status, Status::kDone);
    // Replacing is on for the way back, so a byte that had no form would not stop the conversion;
    // the zero count below is what shows that none was swapped.
    const Conversion back = Convert("UTF-8", IconvName(charset), there.text, true);
    ASSERT_EQ(back.status, Status::kDone);
    EXPECT_EQ(back.text, AllBytes());
    EXPECT_EQ(back.replaced, 0u);
  }
  EXPECT_EQ(Convert("ISO-8859-1", "UTF-8", "caf\xe9", false).text, "caf\xc3\xa9");
  EXPECT_EQ(Convert("CP437", "UTF-8", "caf\x82 \xc9\xcd\xbb", false).text,
            "caf\xc3\xa9 \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97");
}

TEST(CharsetRoundTrip, WhatTheEditorCannotHandBack) {
  struct Case {
    const char* name;
    std::string from;
    std::string to;
    std::string bytes;
    bool replacing;
    Status status;
    std::string text = {};
    std::size_t replaced = 0;
  };
  // Replacing helps only with characters the target lacks: the euro sign becomes "EUR" and counts
  // as one replacement, not three. Broken or cut-off UTF-8 is kInvalidInput with or without it.
  const Case cases[] = {
      {"euro sign into Latin-1, strict", "UTF-8", "ISO-8859-1", "5 \xe2\x82\xac", false,
       Status::kNoForm},
      {"euro sign into Latin-1, replaced", "UTF-8", "ISO-8859-1", "5 \xe2\x82\xac!", true,
       Status::kDone, "5 EUR!", 1},
      {"a character without any stand-in", "UTF-8", "CP437", "a\xe2\x98\x83z", true, Status::kDone,
       "a?z", 1},
      {"bytes that are not UTF-8", "UTF-8", "ISO-8859-1", "caf\xe9", true, Status::kInvalidInput},
      {"bytes that are not UTF-8, strict", "UTF-8", "ISO-8859-1", "caf\xe9", false,
       Status::kInvalidInput},
      {"a cut-off sequence at the end", "UTF-8", "CP437", "caf\xc3", true, Status::kInvalidInput},
      {"a charset iconv does not know", "UTF-8", "NO-SUCH-CHARSET", "a", true,
       Status::kUnknownCharset},
      {"Latin-1 into ASCII (the C locale), strict", "ISO-8859-1", "ASCII", "caf\xe9", false,
       Status::kNoForm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Conversion result = Convert(c.from, c.to, c.bytes, c.replacing);
    EXPECT_EQ(result.status, c.status);
    // A failed conversion is judged by its status alone; its text and count are not compared.
    if (c.status != Status::kDone) continue;
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(result.replaced, c.replaced);
  }
}

// Each \xe9 takes two bytes in UTF-8, so 100000 bytes grow to 200000: the output outruns a buffer
// of the input's size and has to be gathered whole.
TEST(CharsetRoundTrip, LongTextsConvertWhole) {
  const std::string long_text(100000, '\xe9');
  const Conversion there = Convert("ISO-8859-1", "UTF-8", long_text, false);
  ASSERT_EQ(there.status, Status::kDone);
  EXPECT_EQ(there.text.size(), 200000u);
  EXPECT_EQ(Convert("UTF-8", "ISO-8859-1", there.text, true).text, long_text);
}

// The \xc3 of Latin-1 has no place in code page 437 and shows as '?', while the tab is kept. Text
// already in CP437 comes through unchanged.
TEST(ScreenText, ShowsLatin1InCodePage437) {
  EXPECT_EQ(ScreenText(MailCharset::kLatin1, "caf\xe9 \xc3 \t"), "caf\x82 ? \t");
  EXPECT_EQ(ScreenText(MailCharset::kCp437, "caf\x82 \xc9"), "caf\x82 \xc9");
}

}  // namespace
}  // namespace parrotly::multimail
