// SPDX-License-Identifier: MIT
// What the screen shows of a mail reply: the names and lines in code page
// 437, and the Window preview's rows as the reply frames them.

#include "mail/reply_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "mail/reply_file.h"

namespace parrotly::mail {
namespace {

TEST(MailScreenText, ShowsUtf8InCodePage437) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Jos\xc3\xa9 Ram\xc3\xadrez", "Jos\x82 Ram\xa1rez"},
      // No form in code page 437, broken UTF-8, an overlong form: '?'.
      {"5 \xe2\x82\xac", "5 ?"},
      {"caf\xe9!", "caf?!"},
      {"\xc0\xaf", "??"},
      {"\xe2\x95\x90", "\xcd"},
  };
  for (const auto& [utf8, shown] : cases) {
    SCOPED_TRACE(shown);
    EXPECT_EQ(ScreenText(utf8), shown);
  }
}

// What the screen shows once the first preview has made the quote: the
// menus before it show only the names.
ShownReply Previewed(const ReplyParse& parse, const ReplyCharset& charset) {
  ShownReply shown = ShownLater(parse.file, parse.header, charset,
                                [](std::string_view s) { return std::string(s); });
  EXPECT_TRUE(shown.lines.empty());
  EXPECT_FALSE(shown.window_rows);
  shown.quote_later(shown);
  return shown;
}

// In each of the file's line ends, and of the first 200 quoted lines alone.
TEST(MailScreenText, TheWindowPreviewFramesWhatTheReplyFrames) {
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(end == "\n" ? "LF" : end == "\r" ? "CR" : "CR LF");
    const std::string file = "@@PARROTLY" + end + "@FROM Jos\xc3\xa9" + end + "@TO Marta" + end +
                             "@@END" + end + "> caf\xc3\xa9" + end + "> " + end + "> " +
                             std::string(80, 'x') + end + end + "-- " + end + "Joe" + end;
    const ReplyParse parse = ParseReplyFile(file);
    ASSERT_EQ(parse.status, ReplyParse::Status::kMarked);
    const ShownReply shown = Previewed(parse, kUtf8Charset);
    EXPECT_EQ(shown.header.FromName, "Jos\x82");
    EXPECT_EQ(shown.header.ToName, "Marta");
    EXPECT_EQ(shown.lines, (MessageLines{"> caf\x82", "> ", "> " + std::string(80, 'x')}));
    EXPECT_EQ(shown.window_rows,
              (MessageLines{"caf\x82", "", std::string(73, 'x'), std::string(7, 'x')}));
    EXPECT_EQ(shown.box.vertical, kDoubleLineBox.vertical);

    std::string longer = "@@PARROTLY" + end + "@FROM Joe" + end + "@@END" + end;
    for (int i = 1; i <= 250; ++i) longer += "> " + std::to_string(i) + end;
    const ReplyParse many = ParseReplyFile(longer);
    const ShownReply first = Previewed(many, kUtf8Charset);
    ASSERT_EQ(first.lines.size(), 200u);
    EXPECT_EQ(first.lines.back(), "> 200");
    ASSERT_TRUE(first.window_rows);
    ASSERT_EQ(first.window_rows->size(), 200u);
    EXPECT_EQ(first.window_rows->back(), "200");
  }
  // A charset without box characters: the preview's box is ASCII too.
  constexpr std::string_view kShort = "@@PARROTLY\n@FROM Joe\n@@END\n> seeds\n";
  const ReplyParse parse = ParseReplyFile(kShort);
  const ReplyCharset no_box{.utf8 = true, .box = std::nullopt};
  EXPECT_EQ(Previewed(parse, no_box).box.vertical, kAsciiBox.vertical);
}

}  // namespace
}  // namespace parrotly::mail
