// SPDX-License-Identifier: MIT
#include "quoting/quote_shape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers/message_loading.h"
#include "tests/quoting/quote_invariants.h"
#include "tests/quoting/quoting_rig.h"

namespace parrotly {
namespace {

QuoteShape Wrap(int width = kClassicQuoteWidth) {
  return {.long_lines = LongLines::kWrap, .width = width};
}
QuoteShape Reflow(int width) {
  return {.long_lines = LongLines::kReflow, .width = width};
}
// Long lines keep their default, which leaves them as they are, so a case shows the trims alone.
QuoteShape Trim(QuoteTrims trims) {
  return {.trims = trims};
}

struct ShapeCase {
  const char* name;
  QuoteShape shape;
  MessageLines lines;
  MessageLines shaped;
};

// A trimmed signature ends where its quote does: after "> > -- " and "> > Bob" the shallower ">"
// stays. A tearline or tagline counts only among the lines that close the message, so an earlier
// "---" or "... and then" is text, and so is a "PATH:" line in the middle.
TEST(ShapeQuote, Cases) {
  // 20 and 70 characters make 90 columns, more than any width in these cases. There is no blank to
  // break at, so it must come out whole on a line of its own.
  const std::string url = "https://example.org/" + std::string(70, 'u');
  const std::string exactly75 = "> " + std::string(73, 'x');
  // A line breaks before the first word that would pass the width, mark included. In the 30-column
  // case "> one two three four five six" takes 29 and "seven" would make it 35. In the tab case c
  // stands in column 16 and d would stand in 24, past the 20, so d starts the next line and e
  // comes to column 8. Blanks at a break go, but a line of blanks alone is left as it is.
  const std::vector<ShapeCase> cases = {
      {"the classic shape leaves every line as it is",
       {},
       {std::string(100, 'a'), "-- ", "sig", "--- tear", "", ""},
       {std::string(100, 'a'), "-- ", "sig", "--- tear", "", ""}},
      {"a long line wraps at a blank, keeping its mark",
       Wrap(30),
       {"> one two three four five six seven eight"},
       {"> one two three four five six", "> seven eight"}},
      {"nested marks",
       Wrap(20),
       {">> aaaa bbbb cccc dddd eeee"},
       {">> aaaa bbbb cccc", ">> dddd eeee"}},
      {"spaced nested marks",
       Wrap(20),
       {"> > aaaa bbbb cccc dddd"},
       {"> > aaaa bbbb cccc", "> > dddd"}},
      {"initials marks",
       Wrap(24),
       {" JR> Last week you asked what the flock eats"},
       {" JR> Last week you asked", " JR> what the flock eats"}},
      {"a long URL is left whole on its own line",
       Wrap(40),
       {"> see " + url + " for more"},
       {"> see", "> " + url, "> for more"}},
      {"a line of exactly the width stays", Wrap(75), {exactly75}, {exactly75}},
      {"one more than the width wraps",
       Wrap(20),
       {"> abcd efgh ijkl mnop"},
       {"> abcd efgh ijkl", "> mnop"}},
      {"blank and mark-only lines stay blank",
       Wrap(20),
       {"", ">", "> ", std::string(30, ' ')},
       {"", ">", "> ", std::string(30, ' ')}},
      {"tabs reach the next multiple of 8",
       Wrap(20),
       {"a\tb\tc\td\te"},  // the columns 0, 8, 16, 24, 32
       {"a\tb\tc", "d\te"}},
      {"blanks at the break go, inner blanks stay",
       Wrap(20),
       {"> aaa  bbb      ccc ddd eee"},
       {"> aaa  bbb      ccc", "> ddd eee"}},
      {"only blanks past the width", Wrap(20), {"> short" + std::string(30, ' ')}, {"> short"}},
      {"a signature to the end",
       Trim({.signature = true}),
       {"> Hi", "> -- ", "> Joe", "> ", "> http://joe"},
       {"> Hi"}},
      {"a signature without its blank, unquoted",
       Trim({.signature = true}),
       {"text", "--", "Joe"},
       {"text"}},
      {"a signature inside a quote of a quote ends with that quote",
       Trim({.signature = true}),
       {"> > Bob's point", "> > -- ", "> > Bob", ">", "> My answer", "> -- ", "> Ann"},
       {"> > Bob's point", ">", "> My answer"}},
      {"a dash line that is no signature stays",
       Trim({.signature = true}),
       {"> --- not this", "> -- and not this", "> ---"},
       {"> --- not this", "> -- and not this", "> ---"}},
      {"tearline and Origin of the closing block",
       Trim({.tearline = true, .origin = true}),
       {" JR> Bye", " JR> ", " JR> --- GoldED+/LNX 1.1.5", " JR>  * Origin: The Perch (7:314/159)"},
       {" JR> Bye", " JR> "}},
      {"a tearline inside the message stays",
       Trim({.tearline = true}),
       {"---", "more text", "---"},
       {"---", "more text"}},
      {"the tagline before the tearline",
       Trim({.tearline = true, .tagline = true}),
       {"Bye", "... Polly wants a cracker", "--- Editor"},
       {"Bye"}},
      {"a line starting with dots inside the message stays",
       Trim({.tagline = true}),
       {"... and then", "it flew off"},
       {"... and then", "it flew off"}},
      {"kludges anywhere, SEEN-BY and PATH at the end",
       Trim({.kludges = true}),
       {"\x01MSGID: 7:314/159 1234", "Hi", "PATH: in the text", "Bye", "SEEN-BY: 314/159",
        "\x01PATH: 314/159",
        ("> \x01"
         "CHRS: CP437")},
       {"Hi", "PATH: in the text", "Bye"}},
      {"the closing block left whole when its trims are off",
       Trim({.origin = true}),
       {"Bye", "--- Editor", " * Origin: x (1:2/3)", "SEEN-BY: 1/2"},
       {"Bye", "--- Editor", "SEEN-BY: 1/2"}},
      {"blank quoted lines at the end",
       Trim({.blank_end = true}),
       {"> Hi", "", "> Bye", ">", "> ", "", " JR>  "},
       {"> Hi", "", "> Bye"}},
      {"trims, then wrapping",
       {.long_lines = LongLines::kWrap,
        .width = 20,
        .trims = {.signature = true, .tearline = true, .origin = true, .blank_end = true}},
       {"> aaaa bbbb cccc dddd eeee", ">", "> -- ", "> sig", "> --- tear", ">  * Origin: o"},
       {"> aaaa bbbb cccc", "> dddd eeee"}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShapeQuote(c.lines, c.shape), c.shaped);
  }
}

// Every mark the readers write keeps its words when a line is wrapped: the
// reproductions of the wrapped words that lost their mark.
TEST(ShapeQuote, WrappedWordsKeepEveryMark) {
  const std::string words =
      "one two three four five six seven eight nine ten eleven twelve thirteen fourteen";
  // Four columns of mark and 23 of words make 27; "six" would make 31, so it starts the next line,
  // with the mark again.
  EXPECT_EQ(ShapeQuote({"jr> " + words}, Wrap(30)),
            (MessageLines{"jr> one two three four five", "jr> six seven eight nine ten",
                          "jr> eleven twelve thirteen", "jr> fourteen"}));
  for (const char* mark : {"jr> ", "Joe> ", "J2> ", "\t> ", "    > ", "JRRTM> ", "|> ", ": ", "} ",
                           "> JR> ", " JR>> "}) {
    SCOPED_TRACE(mark);
    const MessageLines in = {mark + words};
    for (const LongLines long_lines : {LongLines::kWrap, LongLines::kReflow}) {
      const QuoteShape shape{.long_lines = long_lines, .width = 30};
      const MessageLines out = ShapeQuote(in, shape);
      // Without this check a line that came back unbroken would pass the next one, since it starts
      // with its mark already.
      EXPECT_GT(out.size(), 2u);
      for (const std::string& line : out) EXPECT_TRUE(line.starts_with(mark)) << line;
      EXPECT_EQ(testing::BrokenInvariant(in, out, shape, {}), "");
    }
  }
}

// A signature runs from its "-- " until its quote ends or the closing lines start. A blank line of
// its own depth goes with it; a shallower blank one goes only when more of the signature follows,
// as in "> > Bob", ">", "> > Bob's site".
TEST(ShapeQuote, Trims) {
  // In the case with every trim the \x01 lines go first, then the tearline and Origin. The last
  // text before those is the signature's "Joe", so "... tag" is no tagline and stays. The
  // signature then goes from "-- " on, and the blank line before it goes as the new end. In
  // another order "... tag" would be the last line and go too.
  const std::vector<ShapeCase> cases = {
      {"a signature takes its trailing blank line with it",
       Trim({.signature = true}),
       {"> text", "> -- ", "> Joe", ">"},
       {"> text"}},
      {"a signature in a quote of a quote: its blank line goes, the outer one stays",
       Trim({.signature = true}),
       {"> > text", "> > -- ", "> > Bob", "> >", ">", "> my answer"},
       {"> > text", ">", "> my answer"}},
      {"a shallower blank line inside the signature goes with it",
       Trim({.signature = true}),
       {"> > -- ", "> > Bob", ">", "> > Bob's site", "> answer"},
       {"> answer"}},
      {"the signature ends before the closing lines, its blank line among them",
       Trim({.signature = true}),
       {"> Bye", "> -- ", "> Joe", ">", ">  * Origin: The Perch (7:314/159)"},
       {"> Bye", ">  * Origin: The Perch (7:314/159)"}},
      {"signature and origin trimmed: nothing of either stays between the closing lines",
       Trim({.signature = true, .origin = true}),
       {"> Bye", "> -- ", "> Joe", ">", ">  * Origin: The Perch (7:314/159)"},
       {"> Bye"}},
      {"signature and origin: the tearline between them stays",
       Trim({.signature = true, .origin = true}),
       {"Bye", "-- ", "Joe", "", "--- GoldED", " * Origin: o (1:2/3)"},
       {"Bye", "--- GoldED"}},
      {"two blanks after the dashes are no signature",
       Trim({.signature = true}),
       {"> text", "> --  ", "> more"},
       {"> text", "> --  ", "> more"}},
      {"the Fido lines are read after the whole mark",
       Trim({.tearline = true, .origin = true, .tagline = true, .kludges = true}),
       {"> JR> Bye", "> JR> ... Polly", "> JR> --- GoldED", "> JR>  * Origin: o (1:2/3)",
        "> JR> SEEN-BY: 1/2"},
       {"> JR> Bye"}},
      {"the trims in their order: kludges, closing lines, signature, blank end",
       Trim({.signature = true,
             .tearline = true,
             .origin = true,
             .tagline = true,
             .kludges = true,
             .blank_end = true}),
       {"\x01MSGID: 1", "Hi", "", "... tag", "", "-- ", "Joe", "", "--- Ed", " * Origin: o",
        "\x01PATH: 1", ""},
       {"Hi", "", "... tag"}},
      {"the tagline is the last line of text before the closing lines",
       Trim({.tagline = true, .blank_end = true}),
       {"Hi", "... tag", "", "--- Ed"},
       {"Hi", "", "--- Ed"}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShapeQuote(c.lines, c.shape), c.shaped);
  }
}

// A paragraph as a writer wraps it: greedy, at width, after the mark.
MessageLines Prewrapped(const std::string& mark, const std::string& text, int width) {
  // The expected paragraphs come from the engine's own wrap, so the tests that use this check that
  // reflow agrees with wrapping a line that was never broken. Where a line breaks is pinned by the
  // written-out cases.
  return ShapeQuote({mark + text}, Wrap(width));
}

// One unbroken line: each piece but the last ends with a blank, so that no two words run together.
const std::string kParagraph =
    "Last week you asked what the flock on my balcony eats once the frost sets in. They like "
    "sunflower seeds best, but I mix in millet and a little dried fruit; never avocado or "
    "chocolate, both are poisonous to parrots, even in small amounts. The seeds come from the "
    "co-op on Rue de la Paix, where the cafe sells them by the kilo.";

// Whether every line but the last is full: the next line's first word (after
// the 5 columns of " JR> ") would not fit on it.
bool Full(const MessageLines& lines, int width) {
  // Only neighbours are compared, so an empty list or a single line is full. At width 40 a line of
  // 36 before a word of 4 is full (36 + 1 + 4 = 41); a line of 35 is not, as the word would just
  // fit. Sizes are bytes, which equal columns here because the text is ASCII.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    // The search starts after the mark, whose own blanks at 0 and 4 would be found first. A next
    // line of one word has no blank, so its end is taken instead.
    const std::size_t next = lines[i + 1].find(' ', 5);
    const std::size_t word = (next == std::string::npos ? lines[i + 1].size() : next) - 5;
    if (lines[i].size() + 1 + word <= static_cast<std::size_t>(width)) return false;
  }
  return true;
}

// A quote the reader wrapped at 75 comes out filled at the width, as if it
// had never been wrapped: no comb of short lines.
TEST(ShapeQuote, ReflowFillsAPrewrappedQuote) {
  // Each width is below 75, so wrapping line by line has to break the quote's lines and leaves
  // short rests between them. That the wrapped lines are not full shows that Full tells the two
  // ways apart.
  for (const int width : {70, 60, 40}) {
    SCOPED_TRACE(width);
    const MessageLines quote = Prewrapped(" JR> ", kParagraph, 75);
    const MessageLines wrapped = ShapeQuote(quote, Wrap(width));
    const MessageLines reflowed = ShapeQuote(quote, Reflow(width));
    EXPECT_EQ(reflowed, Prewrapped(" JR> ", kParagraph, width));
    EXPECT_TRUE(Full(reflowed, width));
    EXPECT_FALSE(Full(wrapped, width)) << "wrapping line by line makes the comb";
  }
}

// Lines are joined only where they are running text under the same mark. List items, short lines
// of verse, code, signatures and Fido lines keep their breaks. A long list item is still wrapped,
// but its rest is not joined to the next one: "> from the co-op" stays apart from "> - millet".
TEST(ShapeQuote, ReflowLeavesWhatIsNotRunningText) {
  const MessageLines two_paragraphs = [] {
    MessageLines lines = Prewrapped("> ", kParagraph, 75);
    lines.push_back(">");
    for (const auto& line : Prewrapped("> ", kParagraph, 75)) lines.push_back(line);
    return lines;
  }();
  // A word that reads as a mark must not start a line. At width 15 "> the value is" fits, but the
  // > after it would start the next line and make "> > than", a deeper quote, so "is" goes down
  // with it. In "> averyverylongword > x" the word before is the line's only one and cannot go
  // down, so the line may take 21 columns at a width of 20.
  const std::vector<ShapeCase> cases = {
      {"two paragraphs apart at a blank line", Reflow(60), two_paragraphs,
       [] {
         MessageLines lines = Prewrapped("> ", kParagraph, 60);
         lines.push_back(">");
         for (const auto& line : Prewrapped("> ", kParagraph, 60)) lines.push_back(line);
         return lines;
       }()},
      {"a list: each item stays a line of its own, a long one wrapped alone",
       Reflow(40),
       {"> What they eat:", "> - sunflower seeds, the striped kind from the co-op", "> - millet",
        "> * dried fruit", "> 1. apples", "> 2) pears", "> (3) figs"},
       {"> What they eat:", "> - sunflower seeds, the striped kind", "> from the co-op",
        "> - millet", "> * dried fruit", "> 1. apples", "> 2) pears", "> (3) figs"}},
      {"a poem of short lines",
       Reflow(60),
       {"> Whose woods these are I think I know.", "> His house is in the village though;",
        "> He will not see me stopping here", "> To watch his woods fill up with snow."},
       {"> Whose woods these are I think I know.", "> His house is in the village though;",
        "> He will not see me stopping here", "> To watch his woods fill up with snow."}},
      {"code: short and indented lines",
       Reflow(40),
       {"> int main(void) {", ">     return feed(parrot, seeds, millet, fruit);", "> }"},
       {"> int main(void) {", ">     return feed(parrot, seeds, millet,", "> fruit);", "> }"}},
      {"nested quotes of three depths re-flow each at its own depth",
       Reflow(40),
       {"> > > one two three four five six seven eight", "> > > nine ten",
        "> > alpha beta gamma delta epsilon zeta eta theta", "> > iota",
        "> first second third fourth fifth sixth seventh", "> eighth"},
       {"> > > one two three four five six seven", "> > > eight nine ten",
        "> > alpha beta gamma delta epsilon zeta", "> > eta theta iota",
        "> first second third fourth fifth sixth", "> seventh eighth"}},
      {"a signature inside a quote of a quote stays as written",
       Reflow(40),
       {"> > Bob's point, made at length over two", "> > lines", "> > -- ",
        "> > Bob Smith, Parrot Fancier, Lyon, France", "> > bob@example.org",
        "> my answer to it, which is short"},
       {"> > Bob's point, made at length over two", "> > lines", "> > -- ",
        "> > Bob Smith, Parrot Fancier, Lyon,", "> > France", "> > bob@example.org",
        "> my answer to it, which is short"}},
      {"Fido lines stay as written",
       Reflow(70),
       {" JR> Bye for now, and do write again when the flock comes back in the spring",
        " JR> ... Polly wants a cracker", " JR> --- GoldED+/LNX 1.1.5",
        " JR>  * Origin: The Parrot's Perch (7:314/159)"},
       {" JR> Bye for now, and do write again when the flock comes back in the", " JR> spring",
        " JR> ... Polly wants a cracker", " JR> --- GoldED+/LNX 1.1.5",
        " JR>  * Origin: The Parrot's Perch (7:314/159)"}},
      {"a line wider than any reader wraps is a paragraph of its own",
       Reflow(40),
       {"> " + kParagraph.substr(0, 120), "> The end."},
       [] {
         MessageLines lines = Prewrapped("> ", kParagraph.substr(0, 120), 40);
         lines.push_back("> The end.");
         return lines;
       }()},
      {"a different mark ends the paragraph",
       Reflow(30),
       {"> one two three four five six", ">> seven eight"},
       {"> one two three four five six", ">> seven eight"}},
      {"joined lines meet at one blank, inner blanks stay",
       Reflow(30),
       {"> one two  three four five six", "> seven  eight"},
       {"> one two  three four five six", "> seven  eight"}},
      {"a word that reads as a mark goes down with the word before it",
       Reflow(15),
       {"> the value is > than five"},
       {"> the value", "> is > than", "> five"}},
      {"after a line's only word it stays, the line too wide",
       Wrap(20),
       {"> averyverylongword > x"},
       {"> averyverylongword >", "> x"}},
      {"lines that fit and would not join stay as they are",
       Reflow(70),
       {"> short line   ", "> another"},
       {"> short line   ", "> another"}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShapeQuote(c.lines, c.shape), c.shaped);
  }
}

// Widths are display columns: a wide character takes two, an accent none.
TEST(ShapeQuote, WidthsAreDisplayColumns) {
  const std::string wide = "\xe6\x97\xa5\xe6\x9c\xac";  // two characters, four columns
  const std::string accent = "e\xcc\x81";               // one column, three bytes
  // The mark and two words take 2 + 4 + 1 + 4 = 11 of the 12 columns; a third word would make 16.
  EXPECT_EQ(ShapeQuote({"> " + wide + " " + wide + " " + wide + " " + wide}, Wrap(12), true),
            (MessageLines{"> " + wide + " " + wide, "> " + wide + " " + wide}));
  // The line has 15 bytes but 2 + 2 + 1 + 2 = 7 columns, just the width, so it stays.
  EXPECT_EQ(ShapeQuote({"> " + accent + accent + " " + accent + accent}, Wrap(7), true),
            (MessageLines{"> " + accent + accent + " " + accent + accent}));
  // The tab takes b to column 8, so "> a\tb" is 9 wide and " c" would make it 11.
  EXPECT_EQ(ShapeQuote({"> a\tb c"}, Wrap(10)), (MessageLines{"> a\tb", "> c"}));
}

// One quoted line of 1 MB, which took the line-by-line wrap 9 seconds
// (it counted the rest of the line again for every line it put out): the
// words all come out, every line full, in one pass. How long it takes is for
// make bench to say.
TEST(ShapeQuote, AHugeLineInOnePass) {
  std::string line = "> ";
  while (line.size() < (1u << 20)) line += "word ";
  const std::size_t words = (line.size() - 2) / 5;
  std::string thirteen = "word";
  for (int i = 1; i < 13; ++i) thirteen += " word";  // 66 columns after the mark
  for (const QuoteShape& shape : {Wrap(70), Reflow(70)}) {
    const MessageLines out = ShapeQuote({line}, shape);
    // Rounded up, as the last line may be short: 209715 words in thirteens give 16132 lines, the
    // last with 12. Thirteen words and the mark take 66 columns, and a fourteenth would make 71.
    // ASSERT keeps front() off an empty list.
    ASSERT_EQ(out.size(), (words + 12) / 13);
    EXPECT_EQ(out.front(), "> " + thirteen);
    EXPECT_EQ(testing::BrokenInvariant({line}, out, shape, {}), "");
  }
}

TEST(ShapeQuote, StreamsIntoASinkThatMayStop) {
  const MessageLines quote = Prewrapped("> ", kParagraph, 75);
  const QuoteShape shape = Reflow(40);
  const MessageLines all = ShapeQuote(quote, shape);
  MessageLines taken;
  // The third line is still taken; the sink's false after it stops the stream, which ShapeQuote
  // reports by returning false.
  const bool ended = ShapeQuote(QuoteLines(quote), shape, {}, [&](std::string_view line) {
    taken.emplace_back(line);
    return taken.size() < 3;
  });
  EXPECT_FALSE(ended);
  EXPECT_EQ(taken, MessageLines(all.begin(), all.begin() + 3));

  // A block of text reads as its lines, CR LF or LF.
  std::string text;
  for (const std::string& line : quote) text += line + "\r\n";
  EXPECT_EQ(ShapeQuote(QuoteLines(text), shape, {}), all);
  // The last line needs no line end, and nothing between two line ends is an empty line.
  EXPECT_EQ(ShapeQuote(QuoteLines(std::string_view("a\n\nb")), QuoteShape{}, {}),
            (MessageLines{"a", "", "b"}));
}

// The reader's own mark, given, is the outer mark whatever it looks like.
TEST(ShapeQuote, TheReadersOwnMark) {
  const ShapeOptions options{.outer_mark = "% "};
  EXPECT_EQ(ShapeQuote(QuoteLines(MessageLines{"% aaaa bbbb cccc dddd eeee"}), Wrap(20), options),
            (MessageLines{"% aaaa bbbb cccc", "% dddd eeee"}));
  // Each wrapped line gets the whole mark again, the given part and what is nested in it: "% > "
  // and not only "% ".
  EXPECT_EQ(ShapeQuote(QuoteLines(MessageLines{"% > aaaa bbbb cccc dddd"}), Wrap(20), options),
            (MessageLines{"% > aaaa bbbb cccc", "% > dddd"}));
}

TEST(ShapeQuote, CountsCharactersNotBytesInUtf8) {
  const std::string word = "caf\xc3\xa9";                              // 4 characters, 5 bytes
  const MessageLines lines = {"> " + word + " " + word + " " + word};  // 16 characters
  EXPECT_EQ(ShapeQuote(lines, Wrap(16), true), lines);
  // Counted in bytes the line is 2 + 5 + 1 + 5 + 1 + 5 = 19 wide, over the 16, so the third word
  // wraps; as UTF-8 it is just 16.
  EXPECT_EQ(ShapeQuote(lines, Wrap(16), false),
            (MessageLines{"> " + word + " " + word, "> " + word}));
}

// For the Window a width of 75 comes down to 73, while 60 is narrow enough already and stays.
// Simple keeps its 75.
TEST(ShapeForStyle, TheWindowWrapsToItsBox) {
  EXPECT_EQ(ShapeForStyle(Wrap(75), QuoteStyle::kWindow).width, 73);
  EXPECT_EQ(ShapeForStyle(Wrap(60), QuoteStyle::kWindow).width, 60);
  EXPECT_EQ(ShapeForStyle(Wrap(75), QuoteStyle::kSimple).width, 75);
  // The default shape does not wrap, so its width stays as it is even for the Window.
  EXPECT_EQ(ShapeForStyle(QuoteShape{}, QuoteStyle::kWindow).width, 75);
}

// A message file with CR LF line ends and one with LF ends shape alike.
TEST(ShapeQuote, CrLfAndLfFilesAlike) {
  const QuoteShape shape{
      .long_lines = LongLines::kWrap, .width = 20, .trims = {.signature = true, .blank_end = true}};
  const MessageLines expected = {" JR> one two three", " JR> four five six", " JR> seven"};
  for (const char* ends : {"\r\n", "\n"}) {
    SCOPED_TRACE(ends[0] == '\r' ? "CR LF" : "LF");
    testing::QuotingRig rig;
    const std::string e = ends;
    // The loaded lines must be without their CR: left in, it would stand at the end of the last
    // wrapped line, and the two files would differ.
    rig.WriteFile("WORK/OLD.MSG", " JR> one two three four five six seven" + e + " JR> " + e +
                                      " JR> -- " + e + " JR> Joe" + e);
    EXPECT_EQ(ShapeQuote(LoadMessage(rig.files(), rig.names), shape), expected);
  }
}

}  // namespace
}  // namespace parrotly
