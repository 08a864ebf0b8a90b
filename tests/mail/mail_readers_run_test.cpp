// SPDX-License-Identifier: MIT
// parrotly-mail inside the real NeoMutt and Mutt (Debian's packages) on a
// pseudo-terminal: a local Maildir with one message, the shipped snippet, a
// reply with a style picked on Parrotly's screen, a scripted editor, and the
// message the reader sends, kept by a script in place of sendmail.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/mail/reader_rig.h"

namespace parrotly::testing::mail_readers {
namespace {

const std::string kJose = "Jos\xc3\xa9 Ram\xc3\xadrez";

struct Case {
  std::string name;
  const char* reader;  // neomutt or mutt
  std::string push;    // the rc's push line: the reader's keys up to the editor
  std::string keys;    // typed at Parrotly's menu; empty: no menu comes
  std::string body;    // the sent message's body; empty: nothing is sent
  bool editor_saves = true;
  // The shipped sample settings for the run (else no settings file), the
  // message it answers (empty: MessageLines()), and what the preview must
  // show when keys lead to one.
  bool sample_settings = false;
  std::vector<std::string> message = {};
  std::vector<std::string> preview = kWindowPreview;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class MailReaderRun : public ::testing::TestWithParam<Case> {};

TEST_P(MailReaderRun, TheSentMessageHasTheStyle) {
  const Case& c = GetParam();
  const std::string reader = FindProgram(c.reader);
  ASSERT_FALSE(reader.empty()) << c.reader << " is not installed (scripts/install-deps.sh)";

  TempDir home;
  for (const char* part : {"cur", "new", "tmp"}) home.MakeDirectory(fs::path("Mail/inbox") / part);
  home.Write("Mail/inbox/cur/1.parrots:2,S",
             Original("To: Marta Lindqvist <marta@example.org>\n", c.message));
  const fs::path editor = c.editor_saves ? WriteEditor(home) : WriteLooker(home);
  const fs::path sent = home.path() / "sent.txt";
  const fs::path sendmail = WriteKeeper(home, "sendmail.sh", sent);
  const std::string mail = home.path() / "Mail";
  // A reader of its own: no network, no other configuration; then the
  // shipped lines, which name parrotly-mail as the editor.
  home.Write("rc", "set folder=" + mail + "\nset spoolfile=" + mail + "/inbox\n" +
                       "set mbox_type=Maildir\nset record=\nset postponed=" + mail +
                       "/postponed\nset from=\"Marta Lindqvist <marta@example.org>\"\n" +
                       "set sendmail=" + sendmail.string() +
                       "\nset include=yes\nset fast_reply=yes\nset charset=utf-8\n" +
                       "set send_charset=utf-8\nset sig_dashes=no\n" +
                       // Without it each message the reader shows holds the
                       // run for a second.
                       "set sleep_time=0\n" +
                       // Mutt tells an unmodified reply by its body file's time
                       // in whole seconds, which it writes itself after the
                       // editor; a run quicker than the file system's clock
                       // tick at a second's turn would pass for unmodified.
                       // Only the unsaved case asks Mutt to look.
                       (c.editor_saves ? "set abort_unmodified=no\n" : "") +
                       "bind compose S send-message\n" + Snippet(std::string(c.reader) + "rc") +
                       "push \"" + c.push + "\"\n");

  const std::string bin = fs::path(PARROTLY_MAIL_BINARY).parent_path().string();
  PtyTerminal terminal(
      PtyOptions()
          .Arguments({"HOME=" + home.path().string(), "LC_ALL=C.UTF-8", "VISUAL=" + editor.string(),
                      "EDITOR=", "PATH=" + bin + ":/usr/bin:/bin",
                      c.sample_settings ? SampleSettingsVariable() : "PARROTLY_SETTINGS=", reader,
                      "-n", "-F", (home.path() / "rc").string()})
          .In(home.path())
          .Binary("/usr/bin/env"));
  ASSERT_TRUE(PickAtTheMenu(terminal, c.keys, c.preview));
  // After the editor the keys are typed, not pushed: the readers may drop
  // what is left of a push when they come back from the editor. Mutt may ask
  // first whether to update the encoding of its own body file, when its
  // write of it and its note of the time straddle a second's turn; yes. The
  // send key is one such a question ignores (S, bound below), so a key meant
  // for the one never answers the other.
  if (!c.body.empty()) {
    ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.Shows("-- Attachments"); }, kReaderWait))
        << Screen(terminal);
    for (int tries = 0; tries < 3 && !terminal.Shows("q:Quit"); ++tries) {
      if (terminal.Shows("Update encoding")) {
        terminal.Type("y");
        ASSERT_TRUE(terminal.WaitUntil([&] { return !terminal.Shows("Update encoding"); }));
      }
      terminal.Type("S");
      ASSERT_TRUE(terminal.WaitUntil(
          [&] { return terminal.Shows("q:Quit") || terminal.Shows("Update encoding"); },
          kReaderWait))
          << Screen(terminal);
    }
  }
  ASSERT_TRUE(terminal.WaitUntil(
      [&] { return terminal.Shows("q:Quit") && !terminal.Shows("-- Attachments"); }, kReaderWait))
      << Screen(terminal);
  terminal.Type("q");  // the index
  ASSERT_TRUE(terminal.WaitForExit(kReaderWait)) << Screen(terminal);
  if (c.keys.empty()) {
    EXPECT_EQ(terminal.output().find("Parrotly v1.0"), std::string::npos) << "a menu came";
  }

  const std::string message = ReadFile(sent);
  if (c.body.empty()) {
    EXPECT_EQ(message, "") << "sent, though the editor did not save";
    return;
  }
  ASSERT_FALSE(message.empty()) << "nothing was sent\n" << Screen(terminal);
  const std::string headers = HeadersOf(message);
  EXPECT_NE(headers.find("\nFrom: Marta Lindqvist <marta@example.org>\n"), std::string::npos)
      << headers;
  EXPECT_NE(headers.find("\nContent-Type: text/plain; charset=utf-8\n"), std::string::npos)
      << headers;
  EXPECT_NE(headers.find("\nContent-Transfer-Encoding: 8bit\n"), std::string::npos) << headers;
  if (c.push.starts_with("<reply>")) {
    EXPECT_NE(headers.find("\nTo: =?utf-8?B?Sm9zw6kgUmFtw61yZXo=?= <jose@example.org>\n"),
              std::string::npos)
        << headers;
    EXPECT_NE(headers.find("\nSubject: Re: Feeding wild parrots\n"), std::string::npos) << headers;
    EXPECT_NE(headers.find("\nIn-Reply-To: <parrots@example.org>\n"), std::string::npos) << headers;
  }
  EXPECT_EQ(BodyOf(message), c.body);
}

// Each line as the readers quote it (an empty one as "> ").
const std::string kQuote = Joined(MessageLines(), "> ");

const std::string kSimple =
    "Quoting " + kJose + " in a message to Marta Lindqvist, re: Feeding wild parrots\n\n";
const std::string kOrdinary = "On Tue, Dec 03, 2024 at 10:15:00AM +0100, " + kJose + " wrote:\n";
const std::string kReplyKeys = "<reply>";
const std::string kNewKeys = "<mail>jose@example.org<enter>Seeds<enter>";

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const char* reader : {"neomutt", "mutt"}) {
    const std::string name = reader == std::string("mutt") ? "Mutt" : "NeoMutt";
    cases.push_back({name + "Simple", reader, kReplyKeys, "1", kSimple + kQuote + kAnswer});
    cases.push_back({name + "WindowThroughThePreview", reader, kReplyKeys, "53y",
                     WindowBox(MessageLines()) + kAnswer});
    // The marker never stays: Ctrl+C gives the ordinary attribution.
    cases.push_back(
        {name + "CtrlCAtTheMenu", reader, kReplyKeys, "\x03", kOrdinary + kQuote + kAnswer});
    cases.push_back({name + "NewMessage", reader, kNewKeys, "", kAnswer});
    // The editor quits without saving: the file keeps the reader's time, so
    // the reader aborts the unmodified message (abort_unmodified) and is back
    // in its index; taken as written, it would stay in its compose menu.
    cases.push_back({name + "NotSavedIsAborted", reader, kReplyKeys, "1", "", false});
  }
  // The shipped sample settings: the own style on key 6 with its preview, the
  // long line wrapped with its mark, the signature and Fido's lines gone.
  const std::string wrapped =
      "> Last week you asked what the flock on my balcony eats once the frost sets\n"
      "> in, so here is the whole list, as promised, line by line.\n";
  cases.push_back(
      {.name = "NeoMuttOwnStyleWithTheSampleSettings",
       .reader = "neomutt",
       .push = kReplyKeys,
       .keys = "56y",
       .body = "Jos\xc3\xa9 wrote to Marta Lindqvist about \"Feeding wild parrots\":\n\n"
               "> Hi Marta,\n> \n" +
               wrapped + "> They like sunflower seeds best.\n> Joe\n" + kAnswer,
       .sample_settings = true,
       .message = kSignedMessage,
       .preview = {"Jos\x82 wrote to Marta Lindqvist about \"Feeding wild parrots\":",
                   "> Last week you asked what the flock on my balcony eats once the "
                   "frost sets"}});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Readers, MailReaderRun, ::testing::ValuesIn(Cases()),
                         [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace parrotly::testing::mail_readers
