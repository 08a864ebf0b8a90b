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

TEST(MailScreenText, TheWindowPreviewFramesWhatTheReplyFrames) {
  const std::string file =
      "@@PARROTLY\n@FROM Jos\xc3\xa9\n@TO Marta\n@@END\n> caf\xc3\xa9\n> \n> " +
      std::string(80, 'x') + "\n";
  const ReplyParse parse = ParseReplyFile(file);
  ASSERT_EQ(parse.status, ReplyParse::Status::kMarked);
  const ShownReply shown = Previewed(parse, kUtf8Charset);
  EXPECT_EQ(shown.header.FromName, "Jos\x82");
  EXPECT_EQ(shown.header.ToName, "Marta");
  EXPECT_EQ(shown.lines, (MessageLines{"> caf\x82", "> ", "> " + std::string(80, 'x')}));
  EXPECT_EQ(shown.window_rows,
            (MessageLines{"caf\x82", "", std::string(73, 'x'), std::string(7, 'x')}));
  EXPECT_EQ(shown.box.vertical, kDoubleLineBox.vertical);
  // A charset without box characters: the preview's box is ASCII too.
  const ReplyCharset no_box{.utf8 = true, .box = std::nullopt};
  EXPECT_EQ(Previewed(parse, no_box).box.vertical, kAsciiBox.vertical);
}

}  // namespace
}  // namespace parrotly::mail
