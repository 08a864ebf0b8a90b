// SPDX-License-Identifier: MIT
#include "multimail/marker_header.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace parrotly::multimail {
namespace {

using Status = MarkerParse::Status;
using namespace std::string_view_literals;

// The file as MultiMail 0.52 writes it for the QuoteHead of the examples.
constexpr std::string_view kMarked =
    "@@PARROTLY\n@FROM JOE RAMIREZ\n@TO MARTA LINDQVIST\n@SUBJ Feeding wild parrots\n"
    "@AREA Main Board\n@@END\n\n JR> Hi Marta,\n\n JR> The caf\xe9 sells them.\n";

// The empty line after @@END belongs neither to the header nor to the quote, while the one between
// the quoted lines is kept. The LF that ends the last line adds no fourth, empty line.
TEST(MarkerHeader, TakesTheFieldsAndTheQuotedLinesAsTheyAre) {
  const MarkerParse parse = ParseMarkedReply(kMarked);
  ASSERT_EQ(parse.status, Status::kMarked) << parse.problem;
  EXPECT_EQ(parse.reply.header.FromName, "JOE RAMIREZ");
  EXPECT_EQ(parse.reply.header.ToName, "MARTA LINDQVIST");
  EXPECT_EQ(parse.reply.header.Subject, "Feeding wild parrots");
  EXPECT_EQ(parse.reply.header.Area, "Main Board");
  EXPECT_EQ(SplitLines(parse.reply.quote),
            (std::vector<std::string>{" JR> Hi Marta,", "", " JR> The caf\xe9 sells them."}));
  // Read in place: the quote is the file's own bytes, not a copy of them.
  EXPECT_EQ(parse.reply.quote.data(), kMarked.data() + kMarked.find(" JR> Hi"));
}

TEST(MarkerHeader, Cases) {
  // The defaults for from and subject match the values in head, so most cases leave them out. The
  // members are filled by position: a case that expects an area has to give from and subject
  // before it.
  struct Case {
    const char* name;
    std::string bytes;
    Status status;
    std::vector<std::string> lines;
    std::string from = "A";
    std::string subject = "S";
    std::string area = {};
  };
  // It stops right after the @@END line, so each case that uses it adds its own separator or none.
  // With "\n\nq\n" added, the first LF is the separator and the second an empty quoted line, which
  // gives {"", "q"}.
  const std::string head = "@@PARROTLY\n@FROM A\n@TO B\n@SUBJ S\n@@END\n";
  // Without the marker as the whole first line the result is kNoMarker; once it is there, a broken
  // header is kMalformed. A field counts as present even when its value is empty, so "@FROM" alone
  // passes where a missing @SUBJ line does not. One space after the tag is dropped and the rest
  // kept: "@FROM  A  " gives " A  ".
  const Case cases[] = {
      {"new letter: empty file", "", Status::kNoMarker, {}},
      {"re-edit: plain text", "Hello\n@@PARROTLY\n", Status::kNoMarker, {}},
      {"marker not alone on its line", "@@PARROTLY!\n", Status::kNoMarker, {}},
      {"CR LF ends read as LF",
       "@@PARROTLY\r\n@FROM A\r\n@TO B\r\n@SUBJ S\r\n@@END\r\n\r\nq\r\n",
       Status::kMarked,
       {"q"}},
      // MultiMail keeps the blanks that end a QuoteHead setting or stand
      // before a %n.
      {"blanks after the marker's own lines",
       "@@PARROTLY \t\n@FROM A\n@TO B\n@SUBJ S\n@@END   \n\nq\n",
       Status::kMarked,
       {"q"}},
      {"no separator line", head + "q1\nq2\n", Status::kMarked, {"q1", "q2"}},
      {"only the first empty line is the separator", head + "\n\nq\n", Status::kMarked, {"", "q"}},
      {"last line without LF", head + "\nq", Status::kMarked, {"q"}},
      {"a CR inside a line stays", head + "\na\rb\n", Status::kMarked, {"a\rb"}},
      {"nothing quoted", head, Status::kMarked, {}},
      {"empty fields, trailing space lost or kept",
       "@@PARROTLY\n@FROM\n@TO \n@SUBJ \n@@END\n\nq\n",
       Status::kMarked,
       {"q"},
       "",
       ""},
      {"spaces inside and after a field stay",
       "@@PARROTLY\n@FROM  A  \n@TO B\n@SUBJ S\n@@END\n",
       Status::kMarked,
       {},
       " A  "},
      {"fields in any order, area kept, other fields passed over",
       "@@PARROTLY\n@AREA Main\n@DATE 12-20-26\n@SUBJ S\n@TO B\n@NOTE x\n@FROM A\n@@END\n",
       Status::kMarked,
       {},
       "A",
       "S",
       "Main"},
      {"quoted lines that look like marker lines are text",
       head + "\n@FROM X\n@@END\n",
       Status::kMarked,
       {"@FROM X", "@@END"}},
      {"no @@END", "@@PARROTLY\n@FROM A\n@TO B\n@SUBJ S\n\nq\n", Status::kMalformed, {}},
      {"@SUBJ missing", "@@PARROTLY\n@FROM A\n@TO B\n@@END\n", Status::kMalformed, {}},
      {"a field twice",
       "@@PARROTLY\n@FROM A\n@FROM C\n@TO B\n@SUBJ S\n@@END\n",
       Status::kMalformed,
       {}},
      {"a line past the longest text",
       head + std::string(32768, 'x') + "\n",
       Status::kMalformed,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The quote points into c.bytes, so the string has to outlive parse; a temporary string here
    // would leave the quote dangling.
    const MarkerParse parse = ParseMarkedReply(c.bytes);
    EXPECT_EQ(parse.status, c.status) << parse.problem;
    if (c.status == Status::kMalformed) {
      EXPECT_FALSE(parse.problem.empty());
    }
    // Only a marked reply has lines and fields to compare; the other two results end with the
    // status and, for kMalformed, the problem.
    if (c.status != Status::kMarked) continue;
    EXPECT_EQ(SplitLines(parse.reply.quote), c.lines);
    EXPECT_EQ(parse.reply.header.FromName, c.from);
    EXPECT_EQ(parse.reply.header.Subject, c.subject);
    EXPECT_EQ(parse.reply.header.Area, c.area);
  }
}

TEST(MarkerHeader, ProblemsNameWhatIsWrong) {
  // The header is complete but for its fields: @TO is present and so not listed, and the two
  // missing ones are named together in one message.
  EXPECT_EQ(ParseMarkedReply("@@PARROTLY\n@TO B\n@@END\n"sv).problem,
            "the marker header lacks @FROM, @SUBJ");
  // @TO and @SUBJ are missing here as well, yet only the lack of @@END is told.
  EXPECT_EQ(ParseMarkedReply("@@PARROTLY\n@FROM A\n"sv).problem,
            "the marker header has no @@END line");
}

// @DATE is optional, unlike @FROM, @TO and @SUBJ: without it the date is an empty string. Its
// value is kept as text, with the space between day and time.
TEST(ParseMarkedReply, TheDateForOwnStyles) {
  EXPECT_EQ(ParseMarkedReply("@@PARROTLY\n@FROM A\n@TO B\n@SUBJ S\n@DATE 12-20-26 10:00\n@@END\n"sv)
                .reply.header.Date,
            "12-20-26 10:00");
  EXPECT_EQ(ParseMarkedReply("@@PARROTLY\n@FROM A\n@TO B\n@SUBJ S\n@@END\n"sv).reply.header.Date,
            "");
}

}  // namespace
}  // namespace parrotly::multimail
