// SPDX-License-Identifier: MIT
// parrotly-mail inside the real alpine (Debian's package) on a
// pseudo-terminal: a local mail folder with one message, the shipped pinerc
// lines, a reply with a style picked on Parrotly's screen, a scripted editor,
// and the message alpine sends, kept by a script in place of sendmail.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/text_lines.h"
#include "mail/reply_file.h"
#include "tests/mail/reader_rig.h"

namespace parrotly::testing::mail_readers {
namespace {

using mail::HeaderValue;

const std::string kJose = "Jos\xc3\xa9 Ram\xc3\xadrez";
// The user's signature: with signature-at-bottom (the snippet sets it)
// alpine puts it below the quote, else above the leadin.
const std::string kSignature = "-- \nMarta, Lund\n";

struct Case {
  std::string name;
  bool reply = true;  // else a new message
  std::string keys;   // typed at Parrotly's menu; empty: no menu comes
  std::string body;   // the sent text, decoded; empty: the reply is cancelled
  bool editor_saves = true;
  bool sample_settings = false;
  std::vector<std::string> message = {};
  std::vector<std::string> preview = kWindowPreview;
  // pinerc lines after the snippet's.
  std::string more_settings = {};
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The text part of what alpine sends, its header lines first: the message,
// or the first part of the multipart/mixed it may make of the one text.
std::string TextPart(const std::string& message) {
  const std::string headers = HeadersOf(message);
  const auto at = headers.find("boundary=\"");
  if (at == std::string::npos) return message;
  const std::string boundary = "--" + headers.substr(at + 10, headers.find('"', at + 10) - at - 10);
  const std::string body = BodyOf(message);
  const auto start = body.find(boundary + "\n");
  if (start == std::string::npos) return {};
  const std::string part = body.substr(start + boundary.size() + 1);
  return part.substr(0, part.find("\n" + boundary) + 1);
}

// The text as format=flowed sends it: a line that starts with a blank gets
// one more, which a reader of the format takes off again.
std::string SpaceStuffed(const std::string& text) {
  std::string stuffed;
  for (const std::string& line : SplitLines(text))
    stuffed += (line.starts_with(' ') ? " " : "") + line + "\n";
  return stuffed;
}

// The keeper of what alpine sends, which ends only once alpine waits for
// its end. alpine closes the message's pipe and then sleeps until SIGCHLD
// breaks the sleep: a keeper that ends before alpine is asleep has its
// signal come too soon, and alpine sleeps on for ten minutes. The numbers
// are x86-64's: clock_nanosleep, nanosleep, wait4, waitid. An alpine that
// has gone, or whose state cannot be read (a user's ptrace rules), ends the
// wait too.
fs::path WriteAlpineKeeper(const TempDir& dir, const fs::path& kept) {
  fs::path path =
      dir.Write("sendmail.sh", "#!/bin/sh\ncat > '" + kept.string() +
                                   "'\n"
                                   "while s=$(cat /proc/$PPID/syscall 2>/dev/null); do\n"
                                   "  case \"$s\" in 230\\ *|35\\ *|61\\ *|247\\ *) break ;; esac\n"
                                   "  sleep 0.01\n"
                                   "done\n");
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

class AlpineRun : public ::testing::TestWithParam<Case> {};

TEST_P(AlpineRun, TheSentMessageHasTheStyle) {
  const Case& c = GetParam();
  const std::string alpine = FindProgram("alpine");
  ASSERT_FALSE(alpine.empty()) << "alpine is not installed (scripts/install-deps.sh)";

  TempDir home;
  home.Write("inbox", "From jose@example.org Tue Dec  3 09:15:00 2024\n" +
                          Original("To: Marta Lindqvist <marta@example.org>\n", c.message));
  home.Write("signature", kSignature);
  // Its folder of folders, which alpine would make at start and wait to say so.
  home.MakeDirectory("mail");
  const fs::path editor = c.editor_saves ? WriteEditor(home) : WriteLooker(home);
  const fs::path sent = home.path() / "sent.txt";
  const fs::path sendmail = WriteAlpineKeeper(home, sent);
  const std::string root = home.path().string();
  // An alpine of its own: no network, no copy of what is sent, the release
  // notes taken as read; then the shipped lines, which name parrotly-mail as
  // the editor.
  home.Write("pinerc",
             "personal-name=Marta Lindqvist\nuser-domain=example.org\n"
             "customized-hdrs=From: Marta Lindqvist <marta@example.org>\n"
             "inbox-path=" +
                 root + "/inbox\nsendmail-path=" + sendmail.string() +
                 "\ndefault-fcc=\"\"\nsignature-file=" + root +
                 "/signature\nposting-character-set=UTF-8\nlast-version-used=6.26\n" +
                 Snippet("pinerc") + c.more_settings);

  const std::string bin = fs::path(PARROTLY_MAIL_BINARY).parent_path().string();
  PtyTerminal terminal(
      PtyOptions()
          .Arguments({"HOME=" + root, "LC_ALL=C.UTF-8", "TZ=UTC", "VISUAL=" + editor.string(),
                      "EDITOR=", "PATH=" + bin + ":/usr/bin:/bin",
                      c.sample_settings ? SampleSettingsVariable() : "PARROTLY_SETTINGS=", alpine,
                      "-p", root + "/pinerc", "-i"})
          .In(home.path())
          .Binary("/usr/bin/env"));
  ASSERT_TRUE(Step(terminal, "Feeding wild parrots", ""));
  if (c.reply) {
    terminal.Type("R");
    ASSERT_TRUE(Step(terminal, "Include original message in Reply?", "y"));
    ASSERT_TRUE(Step(terminal, "Reply to all recipients?", "n"));
  } else {
    terminal.Type("c");
    // To, Cc, attachments, Subject; the body starts the editor.
    ASSERT_TRUE(Step(terminal, "COMPOSE MESSAGE", "jose@example.org\r\r\rSeeds\r"));
  }
  ASSERT_TRUE(PickAtTheMenu(terminal, c.keys, c.preview));
  ASSERT_TRUE(Step(terminal, "Alternate editor done", ""));
  if (!c.body.empty()) {
    ASSERT_TRUE(Step(terminal, "^X Send", "\x18"));
    ASSERT_TRUE(Step(terminal, "Send message?", "y"));
  } else {
    // Cancelled in alpine's composer, confirmed.
    ASSERT_TRUE(Step(terminal, "^X Send", "\x03"));
    ASSERT_TRUE(Step(terminal, "Cancel message", "C"));
  }
  ASSERT_TRUE(Step(terminal, "MESSAGE INDEX", "q"));
  ASSERT_TRUE(Step(terminal, "Really quit Alpine?", "y"));
  ASSERT_TRUE(terminal.WaitForExit(kReaderWait)) << Screen(terminal);
  if (c.keys.empty()) {
    EXPECT_EQ(terminal.output().find("Parrotly v1.0"), std::string::npos) << "a menu came";
  }

  const std::string message = ReadFile(sent);
  if (c.body.empty()) {
    EXPECT_EQ(message, "") << "sent, though the reply was cancelled";
    return;
  }
  ASSERT_FALSE(message.empty()) << "nothing was sent\n" << Screen(terminal);
  const std::string headers = HeadersOf(message);
  EXPECT_NE(headers.find("\nFrom: Marta Lindqvist <marta@example.org>\n"), std::string::npos)
      << headers;
  if (c.reply) {
    EXPECT_NE(headers.find("\nSubject: Re: Feeding wild parrots\n"), std::string::npos) << headers;
    EXPECT_NE(headers.find("\nIn-Reply-To: <parrots@example.org>\n"), std::string::npos) << headers;
  }
  const std::string part = TextPart(message);
  const std::string type = HeaderValue(part, "Content-Type");
  EXPECT_TRUE(type.starts_with("text/plain;") && type.find("charset=UTF-8") != std::string::npos &&
              type.find("format=flowed") != std::string::npos)
      << part;
  EXPECT_EQ(QuotedPrintableDecoded(BodyOf(part)), SpaceStuffed(c.body)) << part;
}

// alpine quotes an empty line as ">", and the end of the text as one more.
std::string AlpineQuote(const std::vector<std::string>& lines) {
  std::string quote;
  for (const std::string& line : lines) quote += (line.empty() ? ">" : "> " + line) + "\n";
  return quote + ">\n";
}

std::vector<Case> Cases() {
  const std::string quote = AlpineQuote(MessageLines());
  const std::string after = "\n" + kSignature + kAnswer;
  std::vector<std::string> window_lines = MessageLines();
  window_lines.emplace_back();  // the ">" alpine ends its quote with
  std::vector<Case> cases = {
      {"Simple", true, "1",
       "Quoting " + kJose + " in a message to Marta Lindqvist, re: Feeding wild parrots\n\n" +
           quote + after},
      {"WindowThroughThePreview", true, "53y", WindowBox(window_lines) + after},
      // The marker never stays: Ctrl+C gives the ordinary attribution.
      {"CtrlCAtTheMenu", true, "\x03",
       "On Tue, 3 Dec 2024, " + kJose + " wrote:\n" + quote + after},
      {"NewMessage", false, "", "\n\n" + kSignature + kAnswer},
      {"CancelledReplyIsNotSent", true, "1", "", false},
  };
  // A feature-list line of the user's own after the snippet's, as the last
  // it is the one alpine keeps: the signature comes above the leadin, and
  // stays there.
  cases.push_back({.name = "SignatureAboveTheLeadin",
                   .keys = "1",
                   .body = "\n\n" + kSignature + "\nQuoting " + kJose +
                           " in a message to Marta Lindqvist, re: Feeding wild parrots\n\n" +
                           quote + kAnswer,
                   .more_settings = "feature-list=enable-alternate-editor-implicitly\n"});
  // The shipped sample settings: the own style on key 6 with its preview, the
  // long line wrapped with its mark, the signature and Fido's lines gone.
  cases.push_back(
      {.name = "OwnStyleWithTheSampleSettings",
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

INSTANTIATE_TEST_SUITE_P(Alpine, AlpineRun, ::testing::ValuesIn(Cases()),
                         [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace parrotly::testing::mail_readers
