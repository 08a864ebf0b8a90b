// SPDX-License-Identifier: MIT
// parrotly-mail inside the real slrn and tin (Debian's packages) on a
// pseudo-terminal, with no network: a local news spool with one article, the
// shipped snippet, a followup or a reply by mail with a style picked on
// Parrotly's screen, a scripted editor, and what the reader posts or mails,
// kept by scripts in place of inews and sendmail.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/mail/reader_rig.h"

namespace parrotly::testing::mail_readers {
namespace {

const std::string kJose = "Jos\xc3\xa9 Ram\xc3\xadrez";

// A news reader's home: the spool with the article (MessageLines() unless
// another body is given) and its overview line, the active file, the
// scripted editor, and the keepers of what is posted and what is mailed.
struct NewsHome {
  explicit NewsHome(const std::vector<std::string>& body = {}) {
    dir.Write("spool/local/test/1",
              "Path: localhost!not-for-mail\n" + Original("Newsgroups: local.test\n", body));
    dir.Write("spool/local/test/.overview",
              "1\tFeeding wild parrots\t=?UTF-8?Q?Jos=C3=A9_Ram=C3=ADrez?= <jose@example.org>\t"
              "Tue, 03 Dec 2024 10:15:00 +0100\t<parrots@example.org>\t\t9000\t210\n");
    dir.Write("active", "local.test 0000000001 0000000001 y\n");
  }

  // The environment of the run, the reader and its arguments after it.
  std::vector<std::string> Arguments(bool sample_settings, std::vector<std::string> more) const {
    const std::string bin = fs::path(PARROTLY_MAIL_BINARY).parent_path().string();
    std::vector<std::string> arguments = {
        "HOME=" + root,
        "LC_ALL=C.UTF-8",
        "TZ=UTC",
        "VISUAL=" + editor.string(),
        "EDITOR=",
        "PATH=" + bin + ":/usr/bin:/bin",
        sample_settings ? SampleSettingsVariable() : "PARROTLY_SETTINGS="};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  }

  TempDir dir;
  std::string root = dir.path().string();
  fs::path editor = WriteEditor(dir);
  fs::path posted = dir.path() / "posted.txt";
  fs::path inews = WriteKeeper(dir, "inews.sh", posted);
  fs::path mailed = dir.path() / "mailed.txt";
  fs::path sendmail = WriteKeeper(dir, "sendmail.sh", mailed);
};

// The header fields are in the block.
void ExpectFields(const std::string& message, const std::vector<std::string>& fields) {
  const std::string headers = "\n" + HeadersOf(message);
  for (const std::string& field : fields) {
    EXPECT_NE(headers.find("\n" + field + "\n"), std::string::npos) << field << headers;
  }
}

// The lines as slrn quotes them: an empty one as ">".
std::string SlrnQuote(const std::vector<std::string>& lines) {
  std::string quote;
  for (const std::string& line : lines) quote += (line.empty() ? ">" : "> " + line) + "\n";
  return quote;
}

// The lines as tin quotes them: a tab laid out as blanks.
std::string TinQuote(const std::vector<std::string>& lines) {
  std::string quote;
  for (const std::string& line : lines) {
    quote += "> " + (line.starts_with('\t') ? std::string(8, ' ') + line.substr(1) : line) + "\n";
  }
  return quote;
}

// The quote of kSignedMessage as the sample settings shape it: the long line
// wrapped, the signature and Fido's lines gone.
const std::vector<std::string> kShapedQuote = {
    "Hi Marta,",
    "",
    "Last week you asked what the flock on my balcony eats once the frost sets",
    "in, so here is the whole list, as promised, line by line.",
    "They like sunflower seeds best.",
    "Joe",
};
// The sample settings' own style on key 6.
const std::string kFriendly = "Jos\xc3\xa9 wrote to local.test about \"Feeding wild parrots\":\n\n";

// slrn on the home: its settings and newsrc written, the run's options.
PtyOptions Slrn(const NewsHome& home, bool sample_settings = false) {
  home.dir.Write("newsrc", "local.test:\n");
  home.dir.Write("slrnrc",
                 "set server_object \"spool\"\nset post_object \"inews\"\n"
                 "set inews_program \"" +
                     home.inews.string() + "\"\nset sendmail_command \"" + home.sendmail.string() +
                     "\"\nset spool_root \"" + home.root + "/spool\"\nset spool_inn_root \"" +
                     home.root + "\"\nset spool_active_file \"" + home.root +
                     "/active\"\nset spool_nov_root \"" + home.root + "/spool\"\n" +
                     "set hostname \"example.org\"\nset username \"marta\"\n" +
                     "set realname \"Marta Lindqvist\"\nset charset \"utf-8\"\n" +
                     "set followup_date_format \"%Y-%m-%d\"\n" + Snippet("slrnrc"));
  const std::string slrn = FindProgram("slrn");
  EXPECT_FALSE(slrn.empty()) << "slrn is not installed (scripts/install-deps.sh)";
  return PtyOptions()
      .Arguments(home.Arguments(
          sample_settings, {slrn, "-n", "-i", home.root + "/slrnrc", "-f", home.root + "/newsrc"}))
      .In(home.dir.path())
      .Binary("/usr/bin/env");
}

TEST(NewsReaderRun, SlrnFollowupHasTheStyle) {
  NewsHome home;
  PtyTerminal terminal(Slrn(home));
  ASSERT_TRUE(Step(terminal, "local.test", " "));            // the group list
  ASSERT_TRUE(Step(terminal, "Feeding wild parrots", "f"));  // the article list
  ASSERT_TRUE(Step(terminal, "want to followup?", "y"));
  ASSERT_TRUE(Step(terminal, "Which style?", "2"));  // Parrotly: Funny
  ASSERT_TRUE(Step(terminal, "Post the message?", "y"));
  // slrn's own check of what is posted asks for lines of 80 characters at
  // most; the quoted line of 133 stays whole.
  ASSERT_TRUE(Step(terminal, "Force the posting", "f"));
  ASSERT_TRUE(terminal.WaitUntil([&] { return fs::exists(home.posted) && terminal.Shows("done"); },
                                 kReaderWait))
      << Screen(terminal);

  const std::string article = ReadFile(home.posted);
  ExpectFields(article,
               {"Newsgroups: local.test", "From: Marta Lindqvist <marta@example.org>",
                "Subject: Re: Feeding wild parrots", "References: <parrots@example.org>",
                "Content-Type: text/plain; charset=UTF-8", "Content-Transfer-Encoding: 8bit"});
  // The original was posted to the group: the group is its addressee.
  const std::string funny =
      "In a (check one) [ ] awe-inspiring [ ] feeble [ ] unimaginative [ ] lame\n"
      "[ ] rather amusing [ ] thought provoking [ ] stupid [ ] thoroughly boring\n"
      "[ ] cheap shot [ ] ludicrous attempt at intelligent communication,\n"
      "addressed to local.test regarding the (check one) [ ] mundane [ ] trite\n"
      "[ ] illegal [ ] funny [ ] VERY serious subject of \"Feeding wild parrots\",\n"
      "these pearls of wisdom flowed from Jos\xc3\xa9 Ram\xc3\xadrez'S lips:\n\n";
  EXPECT_EQ(BodyOf(article), funny + SlrnQuote(MessageLines()) + kAnswer);
}

// A reply by mail from slrn: reply_string writes the marker, with the group
// as the addressee; the mail file has no From: or Newsgroups: of its own.
struct SlrnMailCase {
  std::string name;
  std::string keys;  // at Parrotly's menu
  std::string body;
  bool sample_settings = false;
  std::vector<std::string> message = {};
};

void PrintTo(const SlrnMailCase& c, std::ostream* os) {
  *os << c.name;
}

class SlrnMailReply : public ::testing::TestWithParam<SlrnMailCase> {};

TEST_P(SlrnMailReply, TheMailedReplyHasTheStyle) {
  const SlrnMailCase& c = GetParam();
  NewsHome home(c.message);
  PtyTerminal terminal(Slrn(home, c.sample_settings));
  ASSERT_TRUE(Step(terminal, "local.test", " "));
  ASSERT_TRUE(Step(terminal, "Feeding wild parrots", "r"));
  ASSERT_TRUE(Step(terminal, "Are you sure you want to reply?", "y"));
  ASSERT_TRUE(PickAtTheMenu(terminal, c.keys, {}));
  ASSERT_TRUE(Step(terminal, "Mail the message?", "y"));
  if (!c.sample_settings) {
    // The long quoted line, kept whole.
    ASSERT_TRUE(Step(terminal, "Force", "f"));
  }
  ASSERT_TRUE(terminal.WaitUntil([&] { return !ReadFile(home.mailed).empty(); }, kReaderWait))
      << Screen(terminal);

  const std::string mail = ReadFile(home.mailed);
  ExpectFields(mail, {"To: =?UTF-8?Q?Jos=C3=A9?= =?UTF-8?Q?_Ram=C3=ADrez?= <jose@example.org>",
                      "Subject: Re: Feeding wild parrots", "In-Reply-To: <parrots@example.org>"});
  EXPECT_EQ(BodyOf(mail), c.body);
}

std::vector<SlrnMailCase> SlrnMailCases() {
  return {
      {"Simple", "1",
       "Quoting " + kJose + " in a message to local.test, re: Feeding wild parrots\n\n" +
           SlrnQuote(MessageLines()) + kAnswer},
      // The shipped sample settings: the own style on key 6, the long line
      // wrapped with its mark, the signature (slrn quotes it in a mail) and
      // Fido's lines gone.
      {"OwnStyleWithTheSampleSettings", "6", kFriendly + SlrnQuote(kShapedQuote) + kAnswer, true,
       kSignedMessage},
  };
}

INSTANTIATE_TEST_SUITE_P(Slrn, SlrnMailReply, ::testing::ValuesIn(SlrnMailCases()),
                         [](const auto& param_info) { return param_info.param.name; });

// tin on the home: its settings and newsrc written, the run's options (its
// home and spool named in the environment).
PtyOptions Tin(const NewsHome& home, bool sample_settings = false) {
  home.dir.Write(".newsrc", "local.test: \n");
  home.dir.Write(".tin/active.mail", "");
  home.dir.Write(".tin/tinrc", "inews_prog=" + home.inews.string() +
                                   "\nmailer_format=" + home.sendmail.string() +
                                   " < %F\nmail_address=Marta Lindqvist <marta@example.org>\n"
                                   "mm_network_charset=UTF-8\n" +
                                   Snippet("tinrc"));
  const std::string tin = FindProgram("tin");
  EXPECT_FALSE(tin.empty()) << "tin is not installed (scripts/install-deps.sh)";
  const std::string& root = home.root;
  return PtyOptions()
      .Arguments(home.Arguments(
          sample_settings, {"TIN_HOMEDIR=" + root, "TIN_LIBDIR=" + root,
                            "TIN_SPOOLDIR=" + root + "/spool", "TIN_NOVROOTDIR=" + root + "/spool",
                            "TIN_ACTIVEFILE=active", tin, "-q", "-f", root + "/.newsrc"}))
      .In(home.dir.path())
      .Binary("/usr/bin/env");
}

TEST(NewsReaderRun, TinFollowupHasTheStyle) {
  NewsHome home;
  PtyTerminal terminal(Tin(home));
  ASSERT_TRUE(Step(terminal, "Group Selection", "\r"));
  ASSERT_TRUE(Step(terminal, "Feeding wild parrots", "\r"));  // the group's index
  ASSERT_TRUE(Step(terminal, "Hi Marta,", "f"));              // the article
  ASSERT_TRUE(Step(terminal, "Which style?", "1"));           // Parrotly: Simple
  ASSERT_TRUE(Answer(terminal, "p=post", "p"));
  ASSERT_TRUE(terminal.WaitUntil([&] { return !ReadFile(home.posted).empty(); }, kReaderWait))
      << Screen(terminal);

  const std::string article = ReadFile(home.posted);
  ExpectFields(article,
               {"From: Marta Lindqvist <marta@example.org>", "Subject: Re: Feeding wild parrots",
                "Newsgroups: local.test", "References: <parrots@example.org>",
                "Content-Type: text/plain; charset=UTF-8", "Content-Transfer-Encoding: 8bit"});
  // tin's quote line has no subject: the followup's, without its Re:, stands
  // for it.
  EXPECT_EQ(BodyOf(article), "Quoting " + kJose +
                                 " in a message to local.test, re: Feeding wild parrots\n\n" +
                                 TinQuote(MessageLines()) + kAnswer);
}

// A reply by mail from tin: mail_quote_format writes the marker, with the
// group as the addressee; the mail file's From: is the user's own.
struct TinMailCase {
  std::string name;
  std::string keys;  // at Parrotly's menu
  std::string body;
  bool sample_settings = false;
  std::vector<std::string> message = {};
};

void PrintTo(const TinMailCase& c, std::ostream* os) {
  *os << c.name;
}

class TinMailReply : public ::testing::TestWithParam<TinMailCase> {};

TEST_P(TinMailReply, TheMailedReplyHasTheStyle) {
  const TinMailCase& c = GetParam();
  NewsHome home(c.message);
  PtyTerminal terminal(Tin(home, c.sample_settings));
  ASSERT_TRUE(Step(terminal, "Group Selection", "\r"));
  ASSERT_TRUE(Step(terminal, "Feeding wild parrots", "\r"));
  ASSERT_TRUE(Step(terminal, "Hi Marta,", "r"));
  ASSERT_TRUE(PickAtTheMenu(terminal, c.keys, {}));
  ASSERT_TRUE(Answer(terminal, "s=send", "s"));
  ASSERT_TRUE(terminal.WaitUntil([&] { return !ReadFile(home.mailed).empty(); }, kReaderWait))
      << Screen(terminal);

  const std::string mail = ReadFile(home.mailed);
  ExpectFields(mail, {"From: Marta Lindqvist <marta@example.org>",
                      "Subject: Re: Feeding wild parrots", "X-Newsgroups: local.test"});
  EXPECT_EQ(BodyOf(mail), c.body);
}

std::vector<TinMailCase> TinMailCases() {
  return {
      {"Simple", "1",
       "Quoting " + kJose + " in a message to local.test, re: Feeding wild parrots\n\n" +
           TinQuote(MessageLines()) + kAnswer},
      {"OwnStyleWithTheSampleSettings", "6", kFriendly + TinQuote(kShapedQuote) + kAnswer, true,
       kSignedMessage},
  };
}

INSTANTIATE_TEST_SUITE_P(Tin, TinMailReply, ::testing::ValuesIn(TinMailCases()),
                         [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace parrotly::testing::mail_readers
