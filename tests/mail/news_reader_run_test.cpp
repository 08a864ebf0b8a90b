// parrotly-mail inside the real slrn and tin (Debian's packages) on a
// pseudo-terminal, with no network: a local news spool with one article, the
// shipped snippet, a followup with a style picked on Parrotly's screen, a
// scripted editor, and the article the reader posts, kept by a script in
// place of inews.

#include <gtest/gtest.h>

#include <string>

#include "tests/mail/reader_rig.h"

namespace parrotly::testing::mail_readers {
namespace {

// The group's overview line for the article.
const std::string kOverview =
    "1\tFeeding wild parrots\t=?UTF-8?Q?Jos=C3=A9_Ram=C3=ADrez?= <jose@example.org>\t"
    "Tue, 03 Dec 2024 10:15:00 +0100\t<parrots@example.org>\t\t9000\t210\n";

TEST(NewsReaderRun, SlrnFollowupHasTheStyle) {
  const std::string slrn = FindProgram("slrn");
  ASSERT_FALSE(slrn.empty()) << "slrn is not installed (scripts/install-deps.sh)";

  TempDir home;
  // The spool: the group's article and its overview line, the active file.
  home.Write("spool/local/test/1",
             "Path: localhost!not-for-mail\n" + Original("Newsgroups: local.test\n"));
  home.Write("spool/local/test/.overview", kOverview);
  home.Write("active", "local.test 0000000001 0000000001 y\n");
  home.Write("newsrc", "local.test:\n");
  const fs::path editor = WriteEditor(home);
  const fs::path posted = home.path() / "posted.txt";
  const fs::path inews = WriteKeeper(home, "inews.sh", posted);
  const std::string root = home.path().string();
  home.Write("slrnrc",
             "set server_object \"spool\"\nset post_object \"inews\"\n"
             "set inews_program \"" +
                 inews.string() + "\"\n" + "set spool_root \"" + root +
                 "/spool\"\nset spool_inn_root \"" + root + "\"\nset spool_active_file \"" + root +
                 "/active\"\n" + "set spool_nov_root \"" + root + "/spool\"\n" +
                 "set hostname \"example.org\"\nset username \"marta\"\n" +
                 "set realname \"Marta Lindqvist\"\nset charset \"utf-8\"\n" +
                 "set followup_date_format \"%Y-%m-%d\"\n" + Snippet("slrnrc"));

  const std::string bin = fs::path(PARROTLY_MAIL_BINARY).parent_path().string();
  PtyTerminal terminal(
      PtyOptions()
          .Arguments({"HOME=" + root, "LC_ALL=C.UTF-8", "TZ=UTC", "VISUAL=" + editor.string(),
                      "EDITOR=", "PATH=" + bin + ":/usr/bin:/bin", slrn, "-n", "-i",
                      root + "/slrnrc", "-f", root + "/newsrc"})
          .In(home.path())
          .Binary("/usr/bin/env"));
  ASSERT_TRUE(Step(terminal, "local.test", " "));            // the group list
  ASSERT_TRUE(Step(terminal, "Feeding wild parrots", "f"));  // the article list
  ASSERT_TRUE(Step(terminal, "want to followup?", "y"));
  ASSERT_TRUE(Step(terminal, "Which style?", "2"));  // Parrotly: Funny
  ASSERT_TRUE(Step(terminal, "Post the message?", "y"));
  // slrn's own check of what is posted asks for lines of 80 characters at
  // most; the quoted line of 133 stays whole.
  ASSERT_TRUE(Step(terminal, "Force the posting", "f"));
  ASSERT_TRUE(
      terminal.WaitUntil([&] { return fs::exists(posted) && terminal.Shows("done"); }, kReaderWait))
      << Screen(terminal);

  const std::string article = ReadFile(posted);
  const std::string headers = HeadersOf(article);
  for (const std::string field :
       {"Newsgroups: local.test\n", "From: Marta Lindqvist <marta@example.org>\n",
        "Subject: Re: Feeding wild parrots\n", "References: <parrots@example.org>\n",
        "Content-Type: text/plain; charset=UTF-8\n", "Content-Transfer-Encoding: 8bit\n"}) {
    EXPECT_NE(("\n" + headers).find("\n" + field), std::string::npos) << field << headers;
  }
  // The original was posted to the group: the group is its addressee.
  const std::string funny =
      "In a (check one) [ ] awe-inspiring [ ] feeble [ ] unimaginative [ ] lame\n"
      "[ ] rather amusing [ ] thought provoking [ ] stupid [ ] thoroughly boring\n"
      "[ ] cheap shot [ ] ludicrous attempt at intelligent communication,\n"
      "addressed to local.test regarding the (check one) [ ] mundane [ ] trite\n"
      "[ ] illegal [ ] funny [ ] VERY serious subject of \"Feeding wild parrots\",\n"
      "these pearls of wisdom flowed from Jos\xc3\xa9 Ram\xc3\xadrez'S lips:\n\n";
  // slrn quotes an empty line as ">".
  std::string quote;
  for (const std::string& line : MessageLines()) quote += (line.empty() ? ">" : "> " + line) + "\n";
  EXPECT_EQ(BodyOf(article), funny + quote + kAnswer);
}

TEST(NewsReaderRun, TinFollowupHasTheStyle) {
  const std::string tin = FindProgram("tin");
  ASSERT_FALSE(tin.empty()) << "tin is not installed (scripts/install-deps.sh)";

  TempDir home;
  home.Write("spool/local/test/1",
             "Path: localhost!not-for-mail\n" + Original("Newsgroups: local.test\n"));
  home.Write("spool/local/test/.overview", kOverview);
  home.Write("active", "local.test 0000000001 0000000001 y\n");
  home.Write(".newsrc", "local.test: \n");
  home.Write(".tin/active.mail", "");
  const fs::path editor = WriteEditor(home);
  const fs::path posted = home.path() / "posted.txt";
  const fs::path inews = WriteKeeper(home, "inews.sh", posted);
  const std::string root = home.path().string();
  home.Write(".tin/tinrc", "inews_prog=" + inews.string() +
                               "\nmail_address=Marta Lindqvist <marta@example.org>\n"
                               "mm_network_charset=UTF-8\n" +
                               Snippet("tinrc"));

  const std::string bin = fs::path(PARROTLY_MAIL_BINARY).parent_path().string();
  PtyTerminal terminal(
      PtyOptions()
          .Arguments({"HOME=" + root, "TIN_HOMEDIR=" + root, "TIN_LIBDIR=" + root,
                      "TIN_SPOOLDIR=" + root + "/spool", "TIN_NOVROOTDIR=" + root + "/spool",
                      "TIN_ACTIVEFILE=active", "LC_ALL=C.UTF-8", "TZ=UTC",
                      "VISUAL=" + editor.string(), "EDITOR=", "PATH=" + bin + ":/usr/bin:/bin", tin,
                      "-q", "-f", root + "/.newsrc"})
          .In(home.path())
          .Binary("/usr/bin/env"));
  ASSERT_TRUE(Step(terminal, "Group Selection", "\r"));
  ASSERT_TRUE(Step(terminal, "Feeding wild parrots", "\r"));  // the group's index
  ASSERT_TRUE(Step(terminal, "Hi Marta,", "f"));              // the article
  ASSERT_TRUE(Step(terminal, "Which style?", "1"));           // Parrotly: Simple
  ASSERT_TRUE(Step(terminal, "p=post", "p"));
  ASSERT_TRUE(terminal.WaitUntil([&] { return !ReadFile(posted).empty(); }, kReaderWait))
      << Screen(terminal);

  const std::string article = ReadFile(posted);
  const std::string headers = HeadersOf(article);
  for (const std::string field :
       {"From: Marta Lindqvist <marta@example.org>\n", "Subject: Re: Feeding wild parrots\n",
        "Newsgroups: local.test\n", "References: <parrots@example.org>\n",
        "Content-Type: text/plain; charset=UTF-8\n", "Content-Transfer-Encoding: 8bit\n"}) {
    EXPECT_NE(("\n" + headers).find("\n" + field), std::string::npos) << field << headers;
  }
  // tin's quote line has no subject: the followup's, without its Re:, stands
  // for it. tin lays out the tab of the article as blanks when it quotes.
  std::string quote;
  for (const std::string& line : MessageLines()) {
    quote += "> " + (line.starts_with('\t') ? std::string(8, ' ') + line.substr(1) : line) + "\n";
  }
  EXPECT_EQ(BodyOf(article),
            "Quoting Jos\xc3\xa9 Ram\xc3\xadrez in a message to local.test, re: Feeding wild "
            "parrots\n\n" +
                quote + kAnswer);
}

}  // namespace
}  // namespace parrotly::testing::mail_readers
