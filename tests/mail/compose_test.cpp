// SPDX-License-Identifier: MIT
// The reply each style makes of a marked file: the headers kept, the style's
// header where the marker was, every quoted line whole.

#include "mail/compose.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/text_lines.h"
#include "driver/run_settings.h"
#include "mail/reply_file.h"
#include "readers/settings_reader.h"

namespace parrotly::mail {
namespace {

const std::string kHeaders =
    "From: Marta Lindqvist <marta@example.org>\nTo: Jos\xc3\xa9 <jose@example.org>\nCc:\n"
    "Subject: Re: Parrots\n\n";
const std::string kMarker =
    "@@PARROTLY\n@FROM Jos\xc3\xa9 Ram\xc3\xadrez\n@ADDR jose@example.org\n@SUBJ Parrots\n"
    "@DATE Tue, Dec 03, 2024\n@@END\n\n";
const std::string kQuote = "> Hi Marta,\n> \n> > you asked\n> The caf\xc3\xa9 sells seeds.\n";
const std::string kSignature = "\n-- \nMarta\n";

std::string Repeat(std::size_t n, std::string_view piece) {
  std::string text;
  for (; n > 0; --n) text += piece;
  return text;
}

// The Window box's rows in UTF-8, as wide as the classic box: the caption
// (a name of n characters), a framed row (text of n characters), the bottom
// and the empty line after it.
std::string Top(const std::string& name, std::size_t n) {
  return "    ╔" + Repeat(n + 8, "═") + "╗\n╔═══╣ " + name + " said: ╠" + Repeat(62 - n, "═") +
         "╗\n║   ╚" + Repeat(n + 8, "═") + "╝" + std::string(62 - n, ' ') + "║\n";
}
std::string Row(const std::string& text, std::size_t n = std::string::npos) {
  if (n == std::string::npos) n = text.size();
  return "║ " + text + std::string(74 - n, ' ') + "║\n";
}
std::string Bottom() {
  return "╚" + Repeat(75, "═") + "╝\n\n";
}

std::string Compose(std::optional<QuoteStyle> style, const std::string& file,
                    const ReplyCharset& text = kUtf8Charset) {
  const ReplyParse parse = ParseReplyFile(file);
  EXPECT_EQ(parse.status, ReplyParse::Status::kMarked);
  return ComposeReply(style, parse.file, parse.header, text);
}

TEST(MailCompose, EachStyleGoesWhereTheMarkerWas) {
  const std::string file = kHeaders + kMarker + kQuote + kSignature;
  const std::vector<std::tuple<const char*, std::optional<QuoteStyle>, std::string>> cases = {
      {"Simple", QuoteStyle::kSimple,
       "Quoting Jos\xc3\xa9 Ram\xc3\xadrez in a message to Marta Lindqvist, re: Parrots\n\n" +
           kQuote},
      {"Funny", QuoteStyle::kFunny,
       "In a (check one) [ ] awe-inspiring [ ] feeble [ ] unimaginative [ ] lame\n"
       "[ ] rather amusing [ ] thought provoking [ ] stupid [ ] thoroughly boring\n"
       "[ ] cheap shot [ ] ludicrous attempt at intelligent communication,\n"
       "addressed to Marta Lindqvist regarding the (check one) [ ] mundane [ ] trite\n"
       "[ ] illegal [ ] funny [ ] VERY serious subject of \"Parrots\",\n"
       "these pearls of wisdom flowed from Jos\xc3\xa9 Ram\xc3\xadrez'S lips:\n\n" +
           kQuote},
      {"None", QuoteStyle::kNone, kQuote},
      {"Ctrl+C: the ordinary attribution", std::nullopt,
       "On Tue, Dec 03, 2024, Jos\xc3\xa9 Ram\xc3\xadrez wrote:\n" + kQuote},
      {"Window: the box frames the text without the marks", QuoteStyle::kWindow,
       Top("Jos\xc3\xa9 Ram\xc3\xadrez", 12) + Row("Hi Marta,") + Row("") + Row("> you asked") +
           Row("The caf\xc3\xa9 sells seeds.", 21) + Bottom()},
  };
  for (const auto& [name, style, body] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Compose(style, file), kHeaders + body + kSignature);
  }
}

// The reply keeps the file's own line ends and its byte-order mark: only
// the marker changes.
TEST(MailCompose, KeepsTheFilesLineEndsAndByteOrderMark) {
  const std::vector<std::tuple<const char*, std::string, std::string>> cases = {
      {"CR alone", "From: Marta <m@x>\r\r@@PARROTLY\r@FROM Joe\r@SUBJ Tea\r@@END\r\r> Hi\r\rme\r",
       "From: Marta <m@x>\r\rQuoting Joe in a message to Marta, re: Tea\r\r> Hi\r\rme\r"},
      {"CR LF", "@@PARROTLY\r\n@FROM Joe\r\n@SUBJ Tea\r\n@@END\r\n> Hi\r\n",
       "Quoting Joe in a message to , re: Tea\r\n\r\n> Hi\r\n"},
      {"a BOM", "\xEF\xBB\xBF@@PARROTLY\n@FROM Joe\n@SUBJ Tea\n@@END\n> Hi\n",
       "\xEF\xBB\xBFQuoting Joe in a message to , re: Tea\n\n> Hi\n"},
  };
  for (const auto& [name, file, reply] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Compose(QuoteStyle::kSimple, file), reply);
  }
}

TEST(MailCompose, TheOrdinaryAttributionWithoutADate) {
  EXPECT_EQ(Compose(std::nullopt, "@@PARROTLY\n@FROM Joe\n@@END\n> hi\n"), "Joe wrote:\n> hi\n");
}

TEST(MailCompose, KeepsEveryQuotedLineWhole) {
  // 250 lines, some of 130 characters: nothing is cut at 75, nothing past the
  // 200th is dropped.
  std::string quote;
  for (int i = 1; i <= 250; ++i) {
    std::string line = "> line " + std::to_string(i) + " ";
    line.resize(i % 3 == 0 ? 130 : 40, 'x');
    quote += line + "\n";
  }
  const std::string file = "@@PARROTLY\n@FROM A\n@TO B\n@SUBJ S\n@@END\n" + quote;
  EXPECT_EQ(Compose(QuoteStyle::kSimple, file), "Quoting A in a message to B, re: S\n\n" + quote);
  EXPECT_EQ(Compose(QuoteStyle::kNone, file), quote);
  EXPECT_EQ(Compose(std::nullopt, file), "A wrote:\n" + quote);
}

// The characters of UTF-8 text: every byte but a continuation byte.
std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// The framed text of each row, from the box's third column to the blank
// before its right side.
std::vector<std::string> FramedTexts(const std::string& reply, std::string_view vertical) {
  std::vector<std::string> texts;
  const std::vector<std::string> lines = SplitLines(reply);
  for (std::size_t i = 3; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (!line.starts_with(std::string(vertical) + " ") || !line.ends_with(vertical)) continue;
    texts.push_back(line.substr(vertical.size() + 1, line.size() - 2 * vertical.size() - 2));
  }
  return texts;
}

TEST(MailCompose, WindowContinuesALongLineInTheNextRow) {
  const std::string words =
      "The seeds come from the co-op on Rue de la Paix, where the caf\xc3\xa9 sells "
      "them by the kilo every Saturday morning.";
  const std::string unbroken(150, 'y');
  const std::string file =
      "@@PARROTLY\n@FROM Joe\n@@END\n> " + words + "\n> \tTab\n> " + unbroken + "\n";
  const std::string reply = Compose(QuoteStyle::kWindow, file);
  const std::vector<std::string> rows = FramedTexts(reply, "║");
  ASSERT_EQ(rows.size(), 6u) << reply;
  // Broken after the last blank within 73 characters; the blank stays.
  EXPECT_EQ(rows[0],
            "The seeds come from the co-op on Rue de la Paix, where the caf\xc3\xa9 sells "
            "   ");
  EXPECT_EQ(rows[1], "them by the kilo every Saturday morning." + std::string(33, ' '));
  EXPECT_EQ(rows[2], "        Tab" + std::string(62, ' '));
  EXPECT_EQ(rows[3], std::string(73, 'y'));
  EXPECT_EQ(rows[4], std::string(73, 'y'));
  EXPECT_EQ(rows[5], std::string(4, 'y') + std::string(69, ' '));
  // Every row as wide as the box, in characters.
  for (const std::string& line : SplitLines(reply)) {
    if (line.empty()) continue;
    EXPECT_EQ(CharacterCount(line), line.starts_with("    ") ? 4 + 8 + 5u : 77u) << line;
  }
}

TEST(MailCompose, WindowInAsciiForACharsetWithoutBoxCharacters) {
  // Latin-1 text: one character a byte.
  const std::string reply =
      Compose(QuoteStyle::kWindow, "@@PARROTLY\n@FROM Jos\xe9\n@@END\n> caf\xe9\n",
              ReplyCharset{.utf8 = false, .box = std::nullopt});
  EXPECT_EQ(reply, "    +" + std::string(12, '=') + "+\n+===+ Jos\xe9 said: +" +
                       std::string(58, '=') + "+\n|   +" + std::string(12, '=') + "+" +
                       std::string(58, ' ') + "|\n| caf\xe9" + std::string(70, ' ') + "|\n+" +
                       std::string(75, '=') + "+\n\n");
}

// With a settings file: the own style's fields from the marker, the quote
// wrapped by characters (not bytes) with its mark, the quoted signature gone,
// the user's own signature after the quote kept; the Window frames the
// shaped quote.
TEST(MailCompose, WithSettings) {
  const SettingsRead read = ReadSettings(
      "width = 24\ntrim = signature\n"
      "[style Own]\nheader = {first} ({initials}) <{address}> on {date} in {group}:\n",
      "p.conf");
  ASSERT_TRUE(read.problems.empty());
  const ReplySettings settings = SettingsFor(read.settings, true);  // a front end: wrap
  const std::string quote = "> The caf\xc3\xa9 sells seeds and more seeds.\n> -- \n> Jos\xc3\xa9\n";
  const std::string file = kHeaders + kMarker + quote + kSignature;
  const ReplyParse parse = ParseReplyFile(file);
  ASSERT_EQ(parse.status, ReplyParse::Status::kMarked);

  EXPECT_EQ(ComposeReply(ReplyStyle::Own(0), parse.file, parse.header, kUtf8Charset, settings),
            kHeaders +
                "Jos\xc3\xa9 (JR) <jose@example.org> on Tue, Dec 03, 2024 in :\n"
                "> The caf\xc3\xa9 sells seeds\n> and more seeds.\n" +
                kSignature);
  EXPECT_EQ(ComposeReply(QuoteStyle::kWindow, parse.file, parse.header, kUtf8Charset, settings),
            kHeaders + Top("Jos\xc3\xa9 Ram\xc3\xadrez", 12) +
                Row("The caf\xc3\xa9 sells seeds", 20) + Row("and more seeds.") + Bottom() +
                kSignature);
  // No style picked: the ordinary attribution over the quote as it was.
  EXPECT_EQ(ComposeReply(std::nullopt, parse.file, parse.header, kUtf8Charset, settings),
            Compose(std::nullopt, kHeaders + kMarker + quote + kSignature));
}

// Whatever the reader's mark and the settings, the user's own lines below
// the quote (an empty line, the signature) stay byte for byte, and every
// shaped quoted line keeps the mark: the reproductions of a |> or : quote
// whose user's signature was deleted, and of wrapped words without a mark.
TEST(MailCompose, TheUsersOwnLinesBelowTheQuoteAreNeverTouched) {
  const std::string words =
      "one two three four five six seven eight nine ten eleven twelve thirteen fourteen";
  const std::string own = "\n-- \nMarta Lindqvist, who writes a long signature line too\n";
  for (const char* mark :
       {"|> ", ": ", "} ", "jr> ", "Joe> ", "J2> ", "\t> ", "    > ", "JRRTM> ", "> "}) {
    for (const char* settings_text :
         {"long-lines = wrap\nwidth = 30\ntrim = signature\n",
          "long-lines = reflow\nwidth = 30\ntrim = all\n", "long-lines = cut\ntrim = all\n"}) {
      SCOPED_TRACE(std::string(mark) + " / " + settings_text);
      const SettingsRead read = ReadSettings(settings_text, "p.conf");
      ASSERT_TRUE(read.problems.empty());
      const std::string m = mark;
      const std::string quote = m + words + "\n" + m + "-- \n" + m + "Joe\n";
      const std::string file = kHeaders + kMarker + quote + own;
      const ReplyParse parse = ParseReplyFile(file);
      ASSERT_EQ(parse.status, ReplyParse::Status::kMarked);
      EXPECT_EQ(parse.file.mark, m);
      const std::string reply = ComposeReply(QuoteStyle::kNone, parse.file, parse.header,
                                             kUtf8Charset, SettingsFor(read.settings, true));
      ASSERT_TRUE(reply.starts_with(kHeaders));
      ASSERT_TRUE(reply.ends_with(own)) << reply;
      const std::string shaped =
          reply.substr(kHeaders.size(), reply.size() - kHeaders.size() - own.size());
      for (const std::string& line : SplitLines(shaped)) EXPECT_TRUE(line.starts_with(m)) << line;
    }
  }
}

}  // namespace
}  // namespace parrotly::mail
