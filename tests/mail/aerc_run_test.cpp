// SPDX-License-Identifier: MIT
// parrotly-mail inside the real aerc (Debian's package) on a pseudo-terminal:
// a local Maildir with one message, the shipped aerc.conf lines and
// template, a reply with a style picked on Parrotly's screen (drawn in
// aerc's own terminal), a scripted editor, and the message aerc sends, kept
// by a script in place of sendmail.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "tests/mail/reader_rig.h"

namespace parrotly::testing::mail_readers {
namespace {

const std::string kJose = "Jos\xc3\xa9 Ram\xc3\xadrez";

struct Case {
  std::string name;
  std::string command;  // aerc's keys that start the editor
  std::string keys;     // typed at Parrotly's menu; empty: no menu comes
  std::string body;     // the sent message's text, decoded; empty: aborted
  bool editor_saves = true;
  bool sample_settings = false;
  std::vector<std::string> message = {};
  std::vector<std::string> preview = kWindowPreview;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// aerc lists its folder as its Maildir watcher hands it over: a listing
// made before the message was seen stays "(no messages)" beside a count of
// 1. The folder is opened again (:cf) until the message shows, then the
// keys are typed.
::testing::AssertionResult ListedThenType(PtyTerminal& terminal, std::string_view keys) {
  for (int tries = 0; tries < 5; ++tries) {
    if (terminal.WaitUntil([&] { return terminal.Shows("Feeding wild"); },
                           std::chrono::seconds(5))) {
      break;
    }
    terminal.Type(":cf inbox\r");
  }
  return Step(terminal, "Feeding wild", keys);
}

class AercRun : public ::testing::TestWithParam<Case> {};

TEST_P(AercRun, TheSentMessageHasTheStyle) {
  const Case& c = GetParam();
  const std::string aerc = FindProgram("aerc");
  ASSERT_FALSE(aerc.empty()) << "aerc is not installed (scripts/install-deps.sh)";

  TempDir home;
  for (const char* part : {"cur", "new", "tmp"}) home.MakeDirectory(fs::path("Mail/inbox") / part);
  home.Write("Mail/inbox/cur/1.parrots:2,S",
             Original("To: Marta Lindqvist <marta@example.org>\n", c.message));
  const fs::path editor = c.editor_saves ? WriteEditor(home) : WriteLooker(home);
  const fs::path sent = home.path() / "sent.txt";
  const fs::path sendmail = WriteKeeper(home, "sendmail.sh", sent);
  const std::string root = home.path().string();
  // An account of its own, then the shipped lines and template, which name
  // parrotly-mail as the editor.
  const fs::path accounts =
      home.Write(".config/aerc/accounts.conf",
                 "[local]\nsource = maildir://" + root + "/Mail\noutgoing = " + sendmail.string() +
                     "\ndefault = inbox\nfrom = Marta Lindqvist <marta@example.org>\n");
  fs::permissions(accounts, fs::perms::owner_read | fs::perms::owner_write);
  home.Write(".config/aerc/aerc.conf", Snippet("aerc.conf"));
  home.Write(".config/aerc/templates/parrotly", Snippet("aerc-parrotly"));

  const std::string bin = fs::path(PARROTLY_MAIL_BINARY).parent_path().string();
  // aerc's terminal for the editor lies below its header lines: 31 rows
  // leave Parrotly's screen its 25.
  PtyTerminal terminal(
      PtyOptions()
          .Arguments({"HOME=" + root, "XDG_CONFIG_HOME=" + root + "/.config",
                      "XDG_CACHE_HOME=" + root + "/.cache", "LC_ALL=C.UTF-8", "TZ=UTC",
                      "VISUAL=" + editor.string(), "EDITOR=", "PATH=" + bin + ":/usr/bin:/bin",
                      c.sample_settings ? SampleSettingsVariable() : "PARROTLY_SETTINGS=", aerc})
          .In(home.path())
          .Size(31, 80)
          .Binary("/usr/bin/env"));
  ASSERT_TRUE(ListedThenType(terminal, c.command));
  ASSERT_TRUE(PickAtTheMenu(terminal, c.keys, c.preview));
  ASSERT_TRUE(Step(terminal, "Send this email?", c.body.empty() ? "n" : "y"));
  if (!c.body.empty()) {
    ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Shows("Message sent."); }, kReaderWait))
        << Screen(terminal);
  }
  // What is sent is in by now; aerc may still be marking the original as
  // answered, which a plain :quit waits for.
  ASSERT_TRUE(Step(terminal, "Feeding wild", ":quit -f\r"));
  ASSERT_TRUE(terminal.WaitForExit(kReaderWait)) << Screen(terminal);
  if (c.keys.empty()) {
    EXPECT_EQ(terminal.output().find("Parrotly v1.0"), std::string::npos) << "a menu came";
  }

  const std::string message = ReadFile(sent);
  if (c.body.empty()) {
    EXPECT_EQ(message, "") << "sent, though the message was aborted";
    return;
  }
  ASSERT_FALSE(message.empty()) << "nothing was sent\n" << Screen(terminal);
  const std::string lf = LfLineEnds(message);
  const std::string headers = HeadersOf(lf);
  for (const std::string field : {"From: \"Marta Lindqvist\" <marta@example.org>\n",
                                  "Content-Type: text/plain; charset=UTF-8\n",
                                  "Content-Transfer-Encoding: quoted-printable\n"}) {
    EXPECT_NE(("\n" + headers).find("\n" + field), std::string::npos) << field << headers;
  }
  if (c.command == "Rq") {
    for (const std::string field :
         {"To: =?utf-8?q?Jos=C3=A9_Ram=C3=ADrez?= <jose@example.org>\n",
          "Subject: Re: Feeding wild parrots\n", "In-Reply-To: <parrots@example.org>\n"}) {
      EXPECT_NE(("\n" + headers).find("\n" + field), std::string::npos) << field << headers;
    }
  }
  EXPECT_EQ(QuotedPrintableDecoded(BodyOf(lf)), c.body) << message;
}

std::vector<Case> Cases() {
  // aerc quotes an empty line as ">"; its template ends the quote with an
  // empty line.
  std::string quote;
  for (const std::string& line : MessageLines()) quote += (line.empty() ? ">" : "> " + line) + "\n";
  const std::string after = "\n" + kAnswer;
  std::vector<Case> cases = {
      {"Simple", "Rq", "1",
       "Quoting " + kJose + " in a message to Marta Lindqvist, re: Feeding wild parrots\n\n" +
           quote + after},
      {"WindowThroughThePreview", "Rq", "53y", WindowBox(MessageLines()) + after},
      // The marker never stays: Ctrl+C gives the ordinary attribution.
      {"CtrlCAtTheMenu", "Rq", "\x03",
       "On Tue Dec 3, 2024 at 9:15 AM UTC, " + kJose + " wrote:\n" + quote + after},
      {"NewMessage", ":compose -H \"To: jose@example.org\" -H \"Subject: Seeds\"\r", "",
       "\n" + kAnswer},
      // Left without saving, then aborted in aerc's review.
      {"AbortedReplyIsNotSent", "Rq", "1", "", false},
  };
  // The shipped sample settings: the own style on key 6 with its preview, the
  // long line wrapped with its mark, the signature and Fido's lines gone.
  cases.push_back(
      {.name = "OwnStyleWithTheSampleSettings",
       .command = "Rq",
       .keys = "56y",
       .body = "Jos\xc3\xa9 wrote to Marta Lindqvist about \"Feeding wild parrots\":\n\n"
               "> Hi Marta,\n>\n"
               "> Last week you asked what the flock on my balcony eats once the frost sets\n"
               "> in, so here is the whole list, as promised, line by line.\n"
               "> They like sunflower seeds best.\n> Joe\n" +
               after,
       .sample_settings = true,
       .message = kSignedMessage,
       .preview = {"Jos\x82 wrote to Marta Lindqvist about \"Feeding wild parrots\":",
                   "> Last week you asked what the flock on my balcony eats once the "
                   "frost sets"}});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Aerc, AercRun, ::testing::ValuesIn(Cases()),
                         [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace parrotly::testing::mail_readers
