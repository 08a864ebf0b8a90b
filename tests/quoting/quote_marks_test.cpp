// SPDX-License-Identifier: MIT
#include "quoting/quote_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parrotly {
namespace {

// Every mark the readers and their users write, nested mixes included, and
// the text that only looks like one.
TEST(SplitMark, TheGrammarOfMarks) {
  struct Case {
    const char* line;
    const char* mark;
    int depth;
  };
  // The mark takes at most one blank or tab after its last sign, so ">  * Origin: x" leaves " *
  // Origin: x" as the text. A name before > starts with a letter and has at most nine characters.
  // A lone > is a mark, but |, } and : need a blank after them, which keeps "}" and ":-)" as text.
  // The depth counts units: "> JR> : " is three.
  const std::vector<Case> cases = {
      {"> text", "> ", 1},
      {">text", ">", 1},
      {">> text", ">> ", 2},
      {"> > text", "> > ", 2},
      {">>> text", ">>> ", 3},
      {" JR> text", " JR> ", 1},
      {"JR> MK> text", "JR> MK> ", 2},
      {" JR>> text", " JR>> ", 2},
      {"jr> lower case", "jr> ", 1},
      {"Joe> a name", "Joe> ", 1},
      {"J2> a digit", "J2> ", 1},
      {"JRRTM> five letters", "JRRTM> ", 1},
      {"Abcdefghi> nine letters", "Abcdefghi> ", 1},
      {"Abcdefghij> ten letters", "", 0},
      {"2B> a digit first", "", 0},
      {"|> text", "|> ", 1},
      {"|> |> text", "|> |> ", 2},
      {": text", ": ", 1},
      {"} text", "} ", 1},
      {"| text", "| ", 1},
      {"> | text", "> | ", 2},
      {"   > three blanks", "   > ", 1},
      {"    > four blanks", "    > ", 1},
      {"\t> a tab", "\t> ", 1},
      {">\ttab after", ">\t", 1},
      {"> JR> : mixed", "> JR> : ", 3},
      {"plain text", "", 0},
      {"a > b", "", 0},
      {"Note: text", "", 0},
      {"http://example.org", "", 0},
      {":-) a smile", "", 0},
      {"}", "", 0},
      {"> }", "> ", 1},
      {"> :-)", "> ", 1},
      {"|", "", 0},
      {">", ">", 1},
      {"> ", "> ", 1},
      {"", "", 0},
      {">  two blanks", "> ", 1},
      {"> -- ", "> ", 1},
      {">  * Origin: x", "> ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const MarkedLine marked = SplitMark(c.line);
    EXPECT_EQ(marked.mark, c.mark);
    EXPECT_EQ(marked.depth, c.depth);
    // Mark and text together are the line again, so no byte is lost or given to both.
    EXPECT_EQ(std::string(marked.mark) + std::string(marked.text), c.line);
  }
}

// The reader's own mark is taken as given, whatever it is; the grammar reads
// what is nested inside it.
TEST(SplitMark, TheReadersOwnMarkIsGiven) {
  struct Case {
    const char* outer;
    const char* line;
    const char* mark;
    int depth;
  };
  // The blank at the end of the given mark may be missing: "%" alone still counts as one mark for
  // "% ", and ">> text" as two for "> ". A line that does not start with a mark has none, even
  // when one is given.
  const std::vector<Case> cases = {
      {"> ", "> text", "> ", 1},
      {"> ", ">", ">", 1},
      {"> ", "> > text", "> > ", 2},
      {"> ", ">> text", ">> ", 2},
      {"> ", ">  indented", "> ", 1},
      {"% ", "% text", "% ", 1},
      {"% ", "% > text", "% > ", 2},
      {"% ", "%", "%", 1},
      {" JR> ", " JR> MK> text", " JR> MK> ", 2},
      {"|> ", "|> |> text", "|> |> ", 2},
      {"> ", "no mark", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.outer) + "|" + c.line);
    const MarkedLine marked = SplitMark(c.line, c.outer);
    EXPECT_EQ(marked.mark, c.mark);
    EXPECT_EQ(marked.depth, c.depth);
  }
}

// OuterMark gives one unit alone, however deep the line is: ">> text" gives ">" and "JR>> text"
// gives "JR>". Text without a mark gives "". The result is what ShapeOptions takes as its
// outer_mark.
TEST(OuterMark, TheFirstUnitOfTheFirstQuotedLine) {
  struct Case {
    const char* line;
    const char* outer;
  };
  const std::vector<Case> cases = {
      {"> text", "> "},
      {"> > text", "> "},
      {">> text", ">"},
      {" JR> text", " JR> "},
      {"jr> text", "jr> "},
      {"Joe> text", "Joe> "},
      {"J2> text", "J2> "},
      {"|> text", "|> "},
      {": text", ": "},
      {"} text", "} "},
      {"\t> text", "\t> "},
      {"    > text", "    > "},
      {"JR>> text", "JR>"},
      {"plain", ""},
      {"", ""},
      {":-)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(OuterMark(c.line), c.outer);
  }
}

}  // namespace
}  // namespace parrotly
