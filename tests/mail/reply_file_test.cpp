// SPDX-License-Identifier: MIT
// The reply files the readers hand to their editor, as real runs wrote them
// (NeoMutt 20220429 and Mutt 2.2.12 with edit_headers, slrn 1.0.3, tin 2.6.2,
// aerc 0.14), read into headers, marker, quote and names.

#include "mail/reply_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace parrotly::mail {
namespace {

// NeoMutt: set edit_headers=yes, attribution="@@PARROTLY\n@FROM %n\n@ADDR
// %a\n@SUBJ %s\n@DATE %d\n@@END\n" (the last \n makes the empty line).
const std::string kNeoMuttHeaders =
    "From: Marta Lindqvist <marta@example.org>\n"
    "To: Jos\xc3\xa9 Ram\xc3\xadrez <jose@example.org>\n"
    "Cc:\n"
    "Bcc:\n"
    "Subject: Re: Feeding wild parrots\n"
    "Reply-To:\n"
    "In-Reply-To: <abc@example.org>\n"
    "\n";
// The Mutt case and the one without headers use this block too. Its last empty line belongs
// neither to the quote nor to the rest: the cases expect the quote to begin at "> Hi Marta,".
const std::string kNeoMuttMarker =
    "@@PARROTLY\n"
    "@FROM Jos\xc3\xa9 Ram\xc3\xadrez\n"
    "@ADDR jose@example.org\n"
    "@SUBJ Feeding wild parrots\n"
    "@DATE Tue, Dec 03, 2024 at 10:15:00AM +0100\n"
    "@@END\n"
    "\n";
// Holds the lines that could end a quote too early: an empty quoted line, a nested quote, a tab
// after the mark, and a signature separator that is itself quoted. All carry the mark, so all stay
// in the quote, while an unmarked "-- " belongs to the rest.
const std::string kMuttQuote =
    "> Hi Marta,\n"
    "> \n"
    "> > you asked\n"
    "> \tTabbed line.\n"
    "> Joe\n"
    "> -- \n"
    "> Joe's sig\n";
// Mutt writes "Cc: " where NeoMutt writes "Cc:".
const std::string kMuttHeaders =
    "From: Marta Lindqvist <marta@example.org>\n"
    "To: Jos\xc3\xa9 Ram\xc3\xadrez <jose@example.org>\n"
    "Cc: \n"
    "Bcc: \n"
    "Subject: Re: Feeding wild parrots\n"
    "Reply-To: \n"
    "In-Reply-To: <abc@example.org>\n"
    "\n";
// slrn: followup_string "@@PARROTLY\n@FROM %r\n@ADDR %f\n@SUBJ %s\n@DATE
// %D\n@GROUP %n\n@@END"; the quote follows the marker at once.
const std::string kSlrnHeaders =
    "Newsgroups: local.test\n"
    "From: Marta Lindqvist <marta@example.org>\n"
    "Subject: Re: Feeding wild parrots\n"
    "References: <abc@example.org>\n"
    "Followup-To: \n"
    "\n";
// With no @TO here, the group serves as the addressee: the slrn case expects "local.test" as
// ToName, although the header block has a From: line with Marta's name.
const std::string kSlrnMarker =
    "@@PARROTLY\n"
    "@FROM Jos\xc3\xa9 Ram\xc3\xadrez\n"
    "@ADDR jose@example.org\n"
    "@SUBJ Feeding wild parrots\n"
    "@DATE 2024-12-03 09:15\n"
    "@GROUP local.test\n"
    "@@END\n";
// tin: news_quote_format=@@PARROTLY\n@FROM %N\n@ADDR %A\n@DATE %D\n@GROUP
// %G\n@@END; tin has no subject in it.
const std::string kTinHeaders =
    "From: Marta Lindqvist <marta@example.org>\n"
    "Subject: Re: Feeding wild parrots\n"
    "Newsgroups: local.test\n"
    "References: <abc@example.org>\n"
    "\n";
// Without @SUBJ the subject has to come from the header block, where "Re: Feeding wild parrots"
// loses its "Re: ".
const std::string kTinMarker =
    "@@PARROTLY\n"
    "@FROM Jos\xc3\xa9 Ram\xc3\xadrez\n"
    "@ADDR jose@example.org\n"
    "@DATE Tue, 03 Dec 2024 09:15:00\n"
    "@GROUP local.test\n"
    "@@END\n";
const std::string kNewsQuote = "> Hi all,\n> The caf\xc3\xa9 sells seeds.\n> Joe\n";
// aerc 0.14 (examples/aerc-parrotly as its quoted-reply template): the
// editor gets the body alone; the template names the addressee, and has the
// reply's subject only.
const std::string kAercMarker =
    "@@PARROTLY\n"
    "@FROM Jos\xc3\xa9 Ram\xc3\xadrez\n"
    "@ADDR jose@example.org\n"
    "@TO Marta Lindqvist\n"
    "@REPLYSUBJ Re: Feeding wild parrots\n"
    "@DATE Tue Dec 3, 2024 at 9:15 AM UTC\n"
    "@@END\n";

// alpine 2.26 (examples/pinerc's reply-leadin): the body alone, the
// leadin's lines made by _NEWLINE_.
const std::string kAlpineMarker =
    "@@PARROTLY\n"
    "@FROM Jos\xc3\xa9 Ram\xc3\xadrez\n"
    "@ADDR jose@example.org\n"
    "@TO Marta Lindqvist\n"
    "@SUBJ Feeding wild parrots\n"
    "@DATE Tue, 3 Dec 2024\n"
    "@@END\n";

// One reply file and what ParseReplyFile should make of it. The file's text falls into headers,
// marker block, quote and rest, in that order; the block itself shows up only through the names
// read from it.
struct Case {
  const char* name;
  std::string file;
  // Everything before the marker, byte for byte, with the empty line that closes a header block.
  // It is empty when the marker opens the file, and for alpine it holds the signature above the
  // marker.
  std::string headers;
  // FromName, ToName, Subject, Date: the names the styles take.
  struct Names {
    std::string author;
    std::string addressee;
    std::string subject;
    std::string date;
  } names;
  // The quoted lines with their marks but without line ends. The first line that has no mark ends
  // the quote, and it and all below it go to rest, even when it is empty.
  std::vector<std::string> quoted;
  std::vector<std::string> rest = {};
  // The mark as the first quoted line has it, with the blanks around it: " JR> one" gives " JR> ".
  // Later lines need not repeat it exactly, as " JR>> two" and " JR>" still count as quoted. It is
  // empty when there is no quote.
  std::string mark = "> ";
};

// kMuttQuote cut into lines. The two have to change together, since the NeoMutt and Mutt cases
// build the file from one and expect the other.
const std::vector<std::string> kMuttLines = {
    "> Hi Marta,", "> ", "> > you asked", "> \tTabbed line.", "> Joe", "> -- ", "> Joe's sig"};
const std::vector<std::string> kNewsLines = {"> Hi all,", "> The caf\xc3\xa9 sells seeds.",
                                             "> Joe"};
const std::string kJose = "Jos\xc3\xa9 Ram\xc3\xadrez";

// Beyond the real readers' shapes, the made-up cases pin the fallbacks. In the supercite one @FROM
// is blank, so FromName becomes the address "joe@x"; ToName comes from the From: header, where the
// comma inside the quotes does not split the name; and "RE: Re[2]: Tea" loses both prefixes to
// become "Tea".
TEST(MailReplyFile, ReadsEachReadersShape) {
  const std::vector<Case> cases = {
      {"NeoMutt with edit_headers",
       kNeoMuttHeaders + kNeoMuttMarker + kMuttQuote,
       kNeoMuttHeaders,
       {kJose, "Marta Lindqvist", "Feeding wild parrots", "Tue, Dec 03, 2024 at 10:15:00AM +0100"},
       kMuttLines},
      {"Mutt with edit_headers",
       kMuttHeaders + kNeoMuttMarker + kMuttQuote,
       kMuttHeaders,
       {kJose, "Marta Lindqvist", "Feeding wild parrots", "Tue, Dec 03, 2024 at 10:15:00AM +0100"},
       kMuttLines},
      {"NeoMutt without edit_headers, a signature after the quote",
       kNeoMuttMarker + kMuttQuote + "\n-- \nMarta\n",
       "",
       {kJose, "", "Feeding wild parrots", "Tue, Dec 03, 2024 at 10:15:00AM +0100"},
       kMuttLines,
       {"", "-- ", "Marta"}},
      {"slrn followup",
       kSlrnHeaders + kSlrnMarker + kNewsQuote,
       kSlrnHeaders,
       {kJose, "local.test", "Feeding wild parrots", "2024-12-03 09:15"},
       kNewsLines},
      {"tin followup: the subject from the headers, without Re:",
       kTinHeaders + kTinMarker + kNewsQuote,
       kTinHeaders,
       {kJose, "local.test", "Feeding wild parrots", "Tue, 03 Dec 2024 09:15:00"},
       kNewsLines},
      {"aerc: the marker starts the file and names the addressee",
       kAercMarker + "> Hi Marta,\n>\n> > you asked\n> Joe\n\n",
       "",
       {kJose, "Marta Lindqvist", "Feeding wild parrots", "Tue Dec 3, 2024 at 9:15 AM UTC"},
       {"> Hi Marta,", ">", "> > you asked", "> Joe"},
       {""}},
      // alpine 2.26 without signature-at-bottom, reply-leadin of
      // examples/pinerc: two empty lines and the signature above the leadin.
      {"alpine: the marker below empty lines and the signature",
       "\n\n-- \nMarta, Lund\n\n" + kAlpineMarker + "> Hi Marta,\n>\n> Joe\n>\n",
       "\n\n-- \nMarta, Lund\n\n",
       {kJose, "Marta Lindqvist", "Feeding wild parrots", "Tue, 3 Dec 2024"},
       {"> Hi Marta,", ">", "> Joe", ">"}},
      {"alpine without a signature: the marker below an empty line",
       "\n" + kAlpineMarker + "> Hi Marta,\n",
       "\n",
       {kJose, "Marta Lindqvist", "Feeding wild parrots", "Tue, 3 Dec 2024"},
       {"> Hi Marta,"}},
      {"supercite marks, CR LF ends, blanks after the marker lines",
       "Subject: RE: Re[2]: Tea\r\nFrom: \"Lind, Marta\" <m@x>\r\n\r\n@@PARROTLY \r\n"
       "@FROM \r\n@ADDR joe@x\r\n@@END\t\r\n JR> one\r\n JR>> two\r\n JR>\r\nme\r\n",
       "Subject: RE: Re[2]: Tea\r\nFrom: \"Lind, Marta\" <m@x>\r\n\r\n",
       {"joe@x", "Lind, Marta", "Tea", ""},
       {" JR> one", " JR>> two", " JR>"},
       {"me"},
       " JR> "},
      {"no mark on the first line: no quote, every line the user's own",
       "@@PARROTLY\n@FROM A\n@@END\nplain\n\n-- \nsig",
       "",
       {"A", "", "", ""},
       {},
       {"plain", "", "-- ", "sig"},
       ""},
      {"a |> quote ends at the user's own lines",
       "@@PARROTLY\n@FROM A\n@@END\n|> one\n|>\n|> |> two\n\n-- \nMarta\n",
       "",
       {"A", "", "", ""},
       {"|> one", "|>", "|> |> two"},
       {"", "-- ", "Marta"},
       "|> "},
      {"a : quote, a nested > inside it",
       "@@PARROTLY\n@FROM A\n@@END\n: > one\n: two\nmine\n",
       "",
       {"A", "", "", ""},
       {": > one", ": two"},
       {"mine"},
       ": "},
      {"initials in lower case, a tab before the mark",
       "@@PARROTLY\n@FROM A\n@@END\n\tjr> one\n\tjr> two\n\nmine\n",
       "",
       {"A", "", "", ""},
       {"\tjr> one", "\tjr> two"},
       {"", "mine"},
       "\tjr> "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReplyParse parse = ParseReplyFile(c.file);
    // The fields compared below mean something only for a marked file, so the test stops here at
    // the first case that isn't, and prints the parser's own reason.
    ASSERT_EQ(parse.status, ReplyParse::Status::kMarked) << parse.problem;
    EXPECT_EQ(parse.file.headers, c.headers);
    EXPECT_EQ(parse.header.FromName, c.names.author);
    EXPECT_EQ(parse.header.ToName, c.names.addressee);
    EXPECT_EQ(parse.header.Subject, c.names.subject);
    EXPECT_EQ(parse.header.Date, c.names.date);
    EXPECT_EQ(parse.file.mark, c.mark);
    // A final line end opens no further line: "" gives no lines at all, while the lone line end
    // left after aerc's quote gives one empty line.
    EXPECT_EQ(SplitLines(parse.file.quote), c.quoted);
    EXPECT_EQ(SplitLines(parse.file.rest), c.rest);
  }
}

// The marker is read by the settings file's rules for line ends and a
// byte-order mark: a file of old Mac line ends (CR alone), and a UTF-8 BOM
// before "@@PARROTLY" or before the header block. The BOM stays in the
// headers and the file's line end is kept for the reply.
TEST(MailReplyFile, SeesTheMarkerThroughEveryLineEndAndAByteOrderMark) {
  const struct {
    const char* name;
    std::string file;
    std::string headers;
    // The line end the parser should report, taken from the file itself, so that a reply can be
    // written back in the same kind.
    std::string line_end;
    std::vector<std::string> quoted;
    std::vector<std::string> rest;
    // Stays empty for the cases that have neither a header block nor @TO, where nothing names an
    // addressee.
    std::string addressee = "";  // from the From: header
  } cases[] = {
      {"CR alone, after a header block",
       "From: Marta <m@x>\rSubject: Re: Tea\r\r@@PARROTLY\r@FROM Joe\r@@END\r\r> Hi\r> "
       "there\r\rme\r",
       "From: Marta <m@x>\rSubject: Re: Tea\r\r",
       "\r",
       {"> Hi", "> there"},
       {"", "me"},
       "Marta"},
      {"CR alone, the marker first",
       "@@PARROTLY\r@FROM Joe\r@SUBJ Tea\r@@END\r> Hi\r",
       "",
       "\r",
       {"> Hi"},
       {}},
      {"a BOM before the marker",
       "\xEF\xBB\xBF@@PARROTLY\n@FROM Joe\n@SUBJ Tea\n@@END\n> Hi\n",
       "\xEF\xBB\xBF",
       "\n",
       {"> Hi"},
       {}},
      {"a BOM and CR alone",
       "\xEF\xBB\xBF@@PARROTLY\r@FROM Joe\r@SUBJ Tea\r@@END\r> Hi\r",
       "\xEF\xBB\xBF",
       "\r",
       {"> Hi"},
       {}},
      {"a BOM before the header block, CR LF ends",
       "\xEF\xBB\xBF"
       "From: Marta <m@x>\r\nSubject: Tea\r\n\r\n@@PARROTLY\r\n@FROM Joe\r\n@@END\r\n> "
       "Hi\r\n",
       "\xEF\xBB\xBF"
       "From: Marta <m@x>\r\nSubject: Tea\r\n\r\n",
       "\r\n",
       {"> Hi"},
       {},
       "Marta"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReplyParse parse = ParseReplyFile(c.file);
    ASSERT_EQ(parse.status, ReplyParse::Status::kMarked) << parse.problem;
    EXPECT_EQ(parse.file.headers, c.headers);
    EXPECT_EQ(parse.file.line_end, c.line_end);
    EXPECT_EQ(parse.header.FromName, "Joe");
    // The cases with a header block give no @SUBJ, so there "Tea" comes from the Subject: header;
    // the others take it from the marker.
    EXPECT_EQ(parse.header.Subject, "Tea");
    EXPECT_EQ(parse.header.ToName, c.addressee);
    // Split at the line end the case expects, as lines that end in CR alone would otherwise depend
    // on how a general split treats a CR.
    EXPECT_EQ(SplitLinesAt(parse.file.quote, c.line_end), c.quoted);
    EXPECT_EQ(SplitLinesAt(parse.file.rest, c.line_end), c.rest);
  }
}

// What ParseReplyStart decided on a file's start agrees with the whole file.
void ExpectTheWholeFilesParse(const std::string& file, std::size_t cut, std::size_t lines) {
  SCOPED_TRACE("the first " + std::to_string(cut) + " bytes");
  // An empty optional means the start is too short to decide, which is a different answer from a
  // parse that found no marker.
  const std::optional<ReplyParse> of_start =
      ParseReplyStart(std::string_view(file).substr(0, cut), lines);
  // Leaving it undecided agrees with any file, so this check can't tell when a start is too
  // cautious. The table of cuts in the test below does that with its decides column.
  if (!of_start) return;
  const ReplyParse whole = ParseReplyFile(file);
  // An ASSERT leaves only this helper, so the caller's loops go on to the next cut.
  ASSERT_EQ(whole.status, ReplyParse::Status::kMarked);
  ASSERT_EQ(of_start->status, ReplyParse::Status::kMarked);
  const MarkedFile& a = of_start->file;
  EXPECT_EQ(a.headers, whole.file.headers);
  EXPECT_EQ(a.mark, whole.file.mark);
  EXPECT_EQ(a.line_end, whole.file.line_end);
  const auto fields = [](const Header& h) {
    return std::vector<std::string>{h.FromName, h.ToName, h.Subject, h.Date, h.Area, h.Address};
  };
  EXPECT_EQ(fields(of_start->header), fields(whole.header));
  std::vector<std::string> quoted = SplitLinesAt(a.quote, a.line_end);
  std::vector<std::string> whole_quoted = SplitLinesAt(whole.file.quote, a.line_end);
  // Even when no lines are asked for, one quoted line may come back: the mark compared above is
  // taken from the first quoted line, so that line has to be read.
  EXPECT_LE(quoted.size(), std::max<std::size_t>(lines, 1));  // read no further
  // Both lists are cut to the number asked for, because the whole file's quote may run on. With
  // lines at 1, "> one" is compared with the first of the three in lf. The size checks matter:
  // resize would pad a shorter list with empty strings.
  if (quoted.size() > lines) quoted.resize(lines);
  if (whole_quoted.size() > lines) whole_quoted.resize(lines);
  EXPECT_EQ(quoted, whole_quoted);
}

// A file's start decides what the screen shows only in whole lines: a cut
// in the marker block, in a quoted line, between a CR and its LF, or right
// after the first line's CR (a CR alone, or half of a CR LF, names another
// line end) leaves it to the whole file; so does a start that holds fewer
// quoted lines than asked for, unless the quote ends inside it. Every cut of
// each file agrees with the whole.
TEST(MailReplyFile, ItsStartDecidesOnlyInWholeLines) {
  // Has each part a cut can fall in: a header block, the marker, the empty line after it, three
  // quoted lines and a line of the user's own that ends the quote.
  const std::string lf =
      "From: Marta <m@x>\nSubject: Re: Tea\n\n@@PARROTLY\n@FROM Joe\n@@END\n\n"
      "> one\n> two\n> three\nme\n";
  const std::string crlf = "@@PARROTLY\r\n@FROM Joe\r\n@SUBJ Tea\r\n@@END\r\n> one\r\n> two\r\n";
  // The first line ends in CR alone, and that sets the line end for the whole file. The later CR
  // LF is there to show it: a cut after the CR of "> two" leaves a whole line, while the same cut
  // in crlf leaves half a line end.
  const std::string cr =
      "\xEF\xBB\xBF@@PARROTLY\r@FROM Joe\r@SUBJ Tea\r@@END\r> one\r> two\r\n> x\r";
  // The first line after the marker decides whether there is a quote at all, so the "> no quote"
  // line below the user's text must not be taken for one.
  const std::string no_quote = "@@PARROTLY\n@FROM Joe\n@SUBJ Tea\n@@END\nHi Joe,\n> no quote\n";
  const std::string alpine =
      "\n\n-- \nMarta\n\n@@PARROTLY\n@FROM Joe\n@SUBJ Tea\n@@END\n> one\n> two\n";
  struct Cut {
    const char* name;
    // A reference, so the table holds no copies; the strings above have to outlive it.
    const std::string& file;
    std::size_t cut;
    bool decides;
  };
  // The offset just past the first place text occurs, so the cut keeps text and drops what
  // follows. In crlf, "> two\r" starts at byte 48 and is 6 long: the cut is 54 of 55 bytes,
  // between CR and LF. The text has to occur in the file, or adding to npos wraps round to a small
  // offset.
  const auto at = [](const std::string& file, std::string_view text) {
    return file.find(text) + text.size();
  };
  const Cut cases[] = {
      {"two quoted lines whole", lf, at(lf, "> two\n"), true},
      {"the second quoted line cut", lf, at(lf, "> two"), false},
      {"one quoted line", lf, at(lf, "> one\n"), false},
      {"the marker cut", lf, at(lf, "@@EN"), false},
      {"the marker's end, nothing after it", lf, at(lf, "@@END\n"), false},
      {"the attribution's empty line, nothing after it", lf, at(lf, "@@END\n\n"), false},
      {"the header block cut", lf, at(lf, "Subject: Re"), false},
      {"between CR and LF", crlf, at(crlf, "> two\r"), false},
      {"CR LF whole", crlf, at(crlf, "> two\r\n"), true},
      {"CR alone: the second line's CR at the edge", cr, at(cr, "> two\r"), true},
      {"CR alone: the first line's CR at the edge", cr, at(cr, "@@PARROTLY\r"), false},
      {"CR alone: the first quoted line's", cr, at(cr, "> one\r"), false},
      {"no quote: the user's first line whole", no_quote, at(no_quote, "Hi Joe,\n"), true},
      {"no quote: the user's first line cut", no_quote, at(no_quote, "Hi Joe"), false},
      {"below alpine's signature", alpine, at(alpine, "> two\n"), true},
      {"the whole file", lf, lf.size(), true},
  };
  for (const Cut& c : cases) {
    SCOPED_TRACE(c.name);
    // Two quoted lines are asked for in each case. That is why one whole line of lf is not enough,
    // yet the user's unquoted "Hi Joe," is: it shows that no quoted line can follow.
    EXPECT_EQ(ParseReplyStart(std::string_view(c.file).substr(0, c.cut), 2).has_value(), c.decides);
  }
  for (const std::string* file : {&lf, &crlf, &cr, &no_quote, &alpine}) {
    // Runs from an empty start to the whole file, both included.
    for (std::size_t cut = 0; cut <= file->size(); ++cut) {
      // 0 asks for no quoted line, and 200 is more than any of these files has, so there the start
      // can decide only once it shows where the quote ends.
      for (const std::size_t lines : {0, 1, 2, 200}) ExpectTheWholeFilesParse(*file, cut, lines);
    }
  }
}

TEST(MailReplyFile, KeepsTheOriginalSubjectAsItWas) {
  // A subject the original had with its own "Re:" keeps it; only the one the
  // reader put before the reply's subject goes.
  EXPECT_EQ(
      ParseReplyFile(std::string_view("@@PARROTLY\n@SUBJ Re: Tea\n@REPLYSUBJ Re: Tea\n@@END\n"))
          .header.Subject,
      "Re: Tea");
  // With no @SUBJ the subject comes from @REPLYSUBJ, and its "Re:" counts as the reader's own and
  // goes. In the check above both are given, and @SUBJ wins with its "Re:" kept.
  EXPECT_EQ(
      ParseReplyFile(std::string_view("@@PARROTLY\n@REPLYSUBJ Re: Tea\n@@END\n")).header.Subject,
      "Tea");
}

// Here the place decides. A marker counts when it opens the file, when it follows a header block
// and its one empty line, or when it stands below empty lines and a single paragraph, itself set
// off by an empty line. Several of these files hold a complete block and are still kNoMarker, not
// kMalformed, because the block stands elsewhere.
TEST(MailReplyFile, LeavesFilesWithoutAMarkerAlone) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"a new message with edit_headers",
       "From: Marta <m@x>\nTo: \nCc: \nBcc: \nSubject: \nReply-To: \n\n"},
      {"a forward", "From: m@x\nSubject: Fwd: x\n\n----- Forwarded message -----\n@@PARROTLY\n"},
      {"the marker after the body's first line", "Hello\n@@PARROTLY\n@FROM a\n@@END\n"},
      {"the marker not right after the empty line", "From: a\n\n\n@@PARROTLY\n@@END\n"},
      {"a header block without its empty line", "From: a\nSubject: b\n"},
      {"a continuation line first", " From: a\n\n@@PARROTLY\n@@END\n"},
      {"after an empty line, two paragraphs before the marker",
       "\nDear Jose,\n\nthanks.\n\n@@PARROTLY\n@@END\n"},
      {"after an empty line, the marker right below a line", "\n-- \nMarta\n@@PARROTLY\n@@END\n"},
      {"a line that is no header field", "From: a\nnot a header\n\n@@PARROTLY\n@@END\n"},
      {"text after the opening word", "@@PARROTLY here\n@@END\n"},
      {"an empty file", ""},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ParseReplyFile(file).status, ReplyParse::Status::kNoMarker);
  }
}

// Once the opening line stands where a marker may, a faulty block is reported as kMalformed with a
// reason, and not passed over as a file without a marker.
TEST(MailReplyFile, TellsWhyAMarkerCannotBeUsed) {
  // Name, file and a piece of the expected problem. The last case gives @GROUP and @AREA once each
  // and still expects "@AREA twice": the two fill the same field, so the second counts as a
  // repeat.
  const std::vector<std::tuple<const char*, std::string, std::string>> cases = {
      {"no closing line", "@@PARROTLY\n@FROM a\n> quote\n", "has no @@END"},
      {"a field twice", "To: x\n\n@@PARROTLY\n@FROM a\n@FROM b\n@@END\n", "@FROM twice"},
      {"the group and the area both given", "@@PARROTLY\n@GROUP a\n@AREA b\n@@END\n",
       "@AREA twice"},
  };
  for (const auto& [name, file, problem] : cases) {
    SCOPED_TRACE(name);
    const ReplyParse parse = ParseReplyFile(file);
    EXPECT_EQ(parse.status, ReplyParse::Status::kMalformed);
    // Only a piece of the message is looked for, so the wording around it is free to change.
    EXPECT_NE(parse.problem.find(problem), std::string::npos) << parse.problem;
  }
}

// A name before the angle brackets comes first, then one in parentheses after the address, then
// the bare address. Of a list only the first entry counts, and a comma inside quotes does not end
// it: "Lindqvist, Marta" stays one name, while "a@x, b@y" gives "a@x".
TEST(MailReplyFile, TakesTheDisplayNameOfAnAddress) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Marta Lindqvist <marta@example.org>", "Marta Lindqvist"},
      {"\"Lindqvist, Marta\" <marta@example.org>, Joe <j@x>", "Lindqvist, Marta"},
      {"<marta@example.org>", "marta@example.org"},
      {"marta@example.org (Marta L.)", "Marta L."},
      {"marta@example.org", "marta@example.org"},
      {"a@x, b@y", "a@x"},
      {"", ""},
  };
  for (const auto& [field, name] : cases) {
    SCOPED_TRACE(field);
    EXPECT_EQ(DisplayName(field), name);
  }
}

TEST(MailReplyFile, JoinsAFoldedHeaderField) {
  // The field's name is matched whatever its case, and the line end and tab of the fold become one
  // space. The Subject: line past the empty line belongs to the body and must not be the one
  // returned.
  const std::string headers = "subject: Re: a long\n\tsubject line\nFrom: x\n\nSubject: body\n";
  EXPECT_EQ(HeaderValue(headers, "Subject"), "Re: a long subject line");
  // A field that is missing gives an empty string, not an error.
  EXPECT_EQ(HeaderValue(headers, "To"), "");
}

}  // namespace
}  // namespace parrotly::mail
