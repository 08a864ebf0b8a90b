// SPDX-License-Identifier: MIT
#include "readers/settings_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace parrotly {

// Failures print the pieces and problems as text.
void PrintTo(const TemplatePiece& piece, std::ostream* os) {
  *os << "{" << static_cast<int>(piece.field) << " " << ::testing::PrintToString(piece.text);
  // The value goes between neighbouring texts, so n texts print a value n - 1 times over; a plain
  // field has no texts here.
  for (const std::string& text : piece.around) *os << " " << ::testing::PrintToString(text);
  *os << "}";
}
// The header's pieces print through the PrintTo above. GoogleTest finds these functions by
// argument-dependent lookup, so they have to stand in the namespace of their types; in the unnamed
// namespace below they would not be found.
void PrintTo(const OwnStyle& style, std::ostream* os) {
  *os << ::testing::PrintToString(style.name) << " " << ::testing::PrintToString(style.header)
      << " charset " << static_cast<int>(style.charset);
}
// The path is left out, so two problems that differ in nothing else print alike in a failure.
void PrintTo(const SettingsProblem& problem, std::ostream* os) {
  *os << problem.line << ": " << ::testing::PrintToString(problem.why);
}

namespace {

// ReadSettings is handed the file's bytes as a string; this path turns up in the problems it
// reports.
constexpr const char* kFile = "/home/me/.config/parrotly/parrotly.conf";

// Neighbouring plain characters are expected as one piece, so "back\\\\slash" is a single Text and
// not three.
TemplatePiece Text(std::string text) {
  return {TemplateField::kText, std::move(text)};
}
// The texts around the value stay empty, which marks a field written as {from}; {to:} differs,
// with one empty text.
TemplatePiece Field(TemplateField field) {
  return {field, {}};
}
// A line end is a piece of its own and not a character in a text. ReadSettings puts one after each
// header line, and an \n escape makes one in the middle.
const TemplatePiece kEnd{TemplateField::kLineEnd, {}};

// The vectors are compared whole, so the problems have to be listed in the order they are
// reported.
std::vector<SettingsProblem> Problems(const std::vector<std::pair<int, std::string>>& lines) {
  std::vector<SettingsProblem> problems;
  for (auto& [line, why] : lines) problems.push_back({kFile, line, why});
  return problems;
}

// One file uses every kind of line at once: a comment, a line of blanks, keys in mixed case, "="
// with and without spaces, and two styles. The settings for the program come before the first
// [style] section, because after it they would be refused.
TEST(ReadSettings, TakesEachSetting) {
  const std::string file =
      "# a comment\n"
      "   \t\n"
      "Long-Lines = WRAP\n"
      "width=60\n"
      "trim = signature, tearline origin\n"
      "hide = funny none\n"
      "\n"
      "[style Short]\n"
      "header = {from} wrote:\n"
      "header =\n"
      "  [ style   Long one  ]  \n"
      "HEADER = On {date}, {first} ({initials}) <{address}> wrote to {to}\\nin {area}/{group}: "
      "{subject}\n";
  const SettingsRead read = ReadSettings(file, kFile);

  // Compared with an empty vector rather than tested with empty(), so a failure prints the
  // problems.
  EXPECT_EQ(read.problems, std::vector<SettingsProblem>{});
  const Settings& s = read.settings;
  EXPECT_TRUE(s.from_file);
  EXPECT_TRUE(s.long_lines_given);
  EXPECT_EQ(s.reply.shape.long_lines, LongLines::kWrap);
  EXPECT_EQ(s.reply.shape.width, 60);
  // Commas and blanks both separate the words, even mixed in one list; the trims not named stay
  // off.
  EXPECT_EQ(s.reply.shape.trims, (QuoteTrims{.signature = true, .tearline = true, .origin = true}));
  // The slots are simple, funny, window and none, in that order. In this list "none" is a style
  // that can be hidden, not a word for hiding nothing as it is for trim.
  EXPECT_EQ(s.reply.hidden, (std::array<bool, 4>{false, true, false, true}));
  ASSERT_EQ(s.reply.own_styles.size(), 2u);
  // The second, empty "header =" adds a line with nothing on it, hence two line ends in a row.
  EXPECT_EQ(s.reply.own_styles[0],
            (OwnStyle{"Short", {Field(TemplateField::kFrom), Text(" wrote:"), kEnd, kEnd}}));
  // Blanks around the brackets, before the name and after it are dropped; the one inside the name
  // stays.
  EXPECT_EQ(s.reply.own_styles[1].name, "Long one");
  // The \n escape makes two lines out of one setting, and {group} is another spelling of {area},
  // so both give kArea.
  EXPECT_EQ(
      s.reply.own_styles[1].header,
      (std::vector<TemplatePiece>{
          Text("On "), Field(TemplateField::kDate), Text(", "), Field(TemplateField::kFirstName),
          Text(" ("), Field(TemplateField::kInitials), Text(") <"), Field(TemplateField::kAddress),
          Text("> wrote to "), Field(TemplateField::kTo), kEnd, Text("in "),
          Field(TemplateField::kArea), Text("/"), Field(TemplateField::kArea), Text(": "),
          Field(TemplateField::kSubject), kEnd}));
}

// from_file says that a file was read, not that it set anything, so it is true even for no bytes.
// long_lines_given stays false, which keeps a missing long-lines setting apart from one that was
// written down.
TEST(ReadSettings, AnEmptyFileIsTheClassicSettings) {
  const SettingsRead read = ReadSettings("", kFile);
  EXPECT_TRUE(read.problems.empty());
  EXPECT_TRUE(read.settings.from_file);
  EXPECT_FALSE(read.settings.long_lines_given);
  EXPECT_EQ(read.settings.reply.shape, QuoteShape{});
  EXPECT_EQ(read.settings.reply.hidden, (std::array<bool, 4>{}));
  EXPECT_TRUE(read.settings.reply.own_styles.empty());
}

TEST(ReadSettings, LongLinesTakesCutWrapAndReflow) {
  const std::pair<const char*, LongLines> cases[] = {
      {"cut", LongLines::kCut}, {"Wrap", LongLines::kWrap}, {"REFLOW", LongLines::kReflow}};
  // The words are matched in any case, as the keys are.
  for (const auto& [word, long_lines] : cases) {
    SCOPED_TRACE(word);
    const SettingsRead read = ReadSettings(std::string("long-lines = ") + word + "\n", kFile);
    EXPECT_EQ(read.problems, std::vector<SettingsProblem>{});
    EXPECT_EQ(read.settings.reply.shape.long_lines, long_lines);
  }
}

// Each line that cannot be read is one problem with its line number; the
// lines around it are still taken.
TEST(ReadSettings, NamesEachLineItCannotRead) {
  // The defaults describe a file whose only line fails, so a row names a width or a number of
  // styles just where other lines still count.
  struct Case {
    const char* name;
    std::string file;
    std::vector<SettingsProblem> problems;
    int width = kClassicQuoteWidth;  // what the other lines still set
    std::size_t styles = 0;
  };
  const std::vector<Case> cases = {
      {"no equals sign", "width = 60\nwrap\n",
       Problems({{2, "not a setting: \"key = value\" or [style NAME] expected"}}), 60},
      {"nothing before the equals sign", "= 3\nwidth = 61",
       Problems({{1, "a setting needs a name before \"=\""}}), 61},
      {"unknown key", "colour = red\nwidth = 62\n", Problems({{1, "unknown setting \"colour\""}}),
       62},
      {"long-lines neither cut nor wrap", "long-lines = fold\n",
       Problems({{1, "long-lines is cut, wrap or reflow, not \"fold\""}})},
      {"width not a number", "width = 7O\n",
       Problems({{1, "width is a number from 20 to 999, not \"7O\""}})},
      {"width too small", "width = 19\n",
       Problems({{1, "width is a number from 20 to 999, not \"19\""}})},
      {"width too large", "width = 1000\n",
       Problems({{1, "width is a number from 20 to 999, not \"1000\""}})},
      {"an unknown trim among known ones", "trim = signature sigs\n",
       Problems({{1,
                  "trim takes signature, tearline, origin, tagline, kludges, blank-end, all or "
                  "none, not \"sigs\""}})},
      {"an unknown style to hide", "hide = fancy\n",
       Problems({{1, "hide takes simple, funny, window or none, not \"fancy\""}})},
      {"every style hidden and none of one's own", "hide = simple funny window none\n",
       Problems({{0, "hide leaves no style to pick, so every built-in style is shown"}})},
      {"header outside a style", "header = x\n",
       Problems({{1, "header belongs in a [style NAME] section"}})},
      {"a program setting inside a style", "[style A]\nwidth = 60\n",
       Problems({{2, "\"width\" belongs before the first [style] section"}}), kClassicQuoteWidth,
       1},
      {"an unknown style setting", "[style A]\nfooter = x\n",
       Problems({{2, "unknown style setting \"footer\"; header expected"}}), kClassicQuoteWidth, 1},
      {"an unknown section, its lines passed over", "[colours]\nheader = x\n",
       Problems({{1, "unknown section \"colours\"; [style NAME] expected"}})},
      {"a section without its bracket", "[style A\nheader = x\n",
       Problems({{1, "a section ends with \"]\""}})},
      {"a style without a name", "[style]\n",
       Problems({{1, "a style needs a name: [style NAME]"}})},
      {"a style given twice", "[style A]\n[style a]\nheader = x\n",
       Problems({{2, "a style named \"a\" is already given on line 1; this one takes its place"}}),
       kClassicQuoteWidth, 1},
      {"a fifth style", "[style 1]\n[style 2]\n[style 3]\n[style 4]\n[style 5]\nheader = x\n",
       Problems({{5, "only four own styles fit on the menu; \"5\" is left out"}}),
       kClassicQuoteWidth, 4},
      {"an unknown field stays as text", "[style A]\nheader = {form} wrote\n",
       Problems({{2, "unknown field \"{form}\"; it is written as it stands"}}), kClassicQuoteWidth,
       1},
      {"a brace left open", "[style A]\nheader = {from\n",
       Problems({{2, "unknown \"{\" without \"}\"; it is written as it stands"}}),
       kClassicQuoteWidth, 1},
      {"a key with control bytes", "k\x1b[2J = 1\n",
       Problems({{1, "unknown setting \"k\x1b[2j\""}})},
      {"CR LF and CR line ends count alike", "width = 61\r\nx\r\ny\rwidth = 63",
       Problems({{2, "not a setting: \"key = value\" or [style NAME] expected"},
                 {3, "not a setting: \"key = value\" or [style NAME] expected"}}),
       63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsRead read = ReadSettings(c.file, kFile);
    // The whole list is compared, so a second complaint about the same mistake fails as well.
    EXPECT_EQ(read.problems, c.problems);
    EXPECT_EQ(read.settings.reply.shape.width, c.width);
    EXPECT_EQ(read.settings.reply.own_styles.size(), c.styles);
  }
}

// A later line replaces the earlier list and does not add to it: "none" after "all" leaves no trim
// on, and an empty "hide =" shows the window style again.
TEST(ReadSettings, TrimAllAndNoneAndTheLastLineWins) {
  EXPECT_EQ(ReadSettings("trim = all\n", kFile).settings.reply.shape.trims,
            (QuoteTrims{true, true, true, true, true, true}));
  EXPECT_EQ(ReadSettings("trim = all\ntrim = none\n", kFile).settings.reply.shape.trims,
            QuoteTrims{});
  EXPECT_EQ(ReadSettings("trim = kludges,blank-end,tagline", kFile).settings.reply.shape.trims,
            (QuoteTrims{.tagline = true, .kludges = true, .blank_end = true}));
  EXPECT_EQ(ReadSettings("hide = window\nhide =\n", kFile).settings.reply.hidden,
            (std::array<bool, 4>{}));
}

// The mark's three bytes come before the "[", so unless they are skipped the line does not begin a
// section. A style without a header line has no pieces at all, where an empty "header =" would
// give one line end.
TEST(ReadSettings, AByteOrderMarkAndAStyleWithoutHeader) {
  const SettingsRead read = ReadSettings("\xEF\xBB\xBF[style Bare]\n", kFile);
  EXPECT_TRUE(read.problems.empty());
  ASSERT_EQ(read.settings.reply.own_styles.size(), 1u);
  EXPECT_EQ(read.settings.reply.own_styles[0], (OwnStyle{"Bare", {}}));
}

// ReadTemplate reads a single header text and adds no line end after it; that is left to
// ReadSettings.
TEST(ReadTemplate, EscapesAndFields) {
  struct Case {
    const char* text;
    std::vector<TemplatePiece> pieces;
    bool problem = false;
  };
  // In "{{from}" the doubled brace stands for one "{", so the rest is plain text and the lone "}"
  // needs no escape. Blanks inside the braces are not dropped, which makes "{ from }" an unknown
  // field. A backslash before a letter other than n, or at the very end, stays and is no problem.
  const std::vector<Case> cases = {
      {"", {}},
      {"plain", {Text("plain")}},
      {"a\\nb", {Text("a"), kEnd, Text("b")}},
      {"\\n", {kEnd}},
      {"back\\\\slash \\t", {Text("back\\slash \\t")}},
      {"{{from}", {Text("{from}")}},
      {"{FROM}{To}", {Field(TemplateField::kFrom), Field(TemplateField::kTo)}},
      {"{}", {Text("{}")}, true},
      {"{ from }", {Text("{ from }")}, true},
      {"end\\", {Text("end\\")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh string for each row, since an empty one afterwards means that the text was read
    // without a problem.
    std::string why;
    EXPECT_EQ(ReadTemplate(c.text, why), c.pieces);
    EXPECT_EQ(!why.empty(), c.problem) << why;
  }
}

// The texts are what stands between the % signs: "% and %" gives "", " and " and "", and "dated"
// without a % gives one text and no value.
TemplatePiece Optional(TemplateField field, std::vector<std::string> around) {
  return {field, {}, std::move(around)};
}

// An optional piece is {field:text}, where each % marks the place of the value.
TEST(ReadTemplate, OptionalPieces) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<TemplatePiece> pieces;
    std::string problem = {};
  };
  // In the row of escapes, %% gives "%" and {{ gives "{", so the first text is "100% {"; the
  // single % is the value; then \} and a doubled backslash give the second text, and the last
  // brace closes the piece. A piece that fails is kept as text only up to the point of failure,
  // and reading goes on from there: the {from} inside {date:...} still becomes a field, and the \n
  // still ends the line.
  const std::vector<Case> cases = {
      {"text around the value",
       "{date:On %, }{from} wrote",
       {Optional(TemplateField::kDate, {"On ", ", "}), Field(TemplateField::kFrom),
        Text(" wrote")}},
      {"the field's name in any case",
       "{Area: in %}",
       {Optional(TemplateField::kArea, {" in ", ""})}},
      {"the value twice, or not at all",
       "{first:% and %}{date:dated}",
       {Optional(TemplateField::kFirstName, {"", " and ", ""}),
        Optional(TemplateField::kDate, {"dated"})}},
      {"escapes inside",
       "{subject:100%% {{%\\}\\\\}",
       {Optional(TemplateField::kSubject, {"100% {", "}\\"})}},
      {"empty", "{to:}", {Optional(TemplateField::kTo, {""})}},
      {"a colon in plain text stays",
       "Re: {subject}",
       {Text("Re: "), Field(TemplateField::kSubject)}},
      {"an unknown field",
       "{dat:On %, }x",
       {Text("{dat:On %, }x")},
       "unknown field \"{dat:On %, }\"; it is written as it stands"},
      {"left open",
       "{date:On %",
       {Text("{date:On %")},
       "unknown \"{\" without \"}\"; it is written as it stands"},
      {"a field inside",
       "{date:On % by {from}}",
       {Text("{date:On % by "), Field(TemplateField::kFrom), Text("}")},
       "\"{date:On % by {f\": an optional piece holds text and %, no other field and no line end; "
       "it is written as it stands"},
      {"a line end inside",
       "{date:On %\\n}",
       {Text("{date:On %"), kEnd, Text("}")},
       "\"{date:On %\\n\": an optional piece holds text and %, no other field and no line end; "
       "it is written as it stands"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_EQ(ReadTemplate(c.text, why), c.pieces);
    EXPECT_EQ(why, c.problem);
  }
}

// A second section of a name takes the first one's place: its key, its name
// as now spelt, its header lines alone.
TEST(ReadSettings, AStyleGivenTwiceTakesItsFirstPlace) {
  const SettingsRead read = ReadSettings(
      "[style Mine]\nheader = one\n[style Other]\nheader = two\n[style MINE]\nheader = three\n",
      kFile);
  EXPECT_EQ(read.problems,
            Problems({{5,
                       "a style named \"MINE\" is already given on line 1; this one takes its "
                       "place"}}));
  ASSERT_EQ(read.settings.reply.own_styles.size(), 2u);
  // The header "one" is gone and not joined with "three".
  EXPECT_EQ(read.settings.reply.own_styles[0], (OwnStyle{"MINE", {Text("three"), kEnd}}));
  EXPECT_EQ(read.settings.reply.own_styles[1], (OwnStyle{"Other", {Text("two"), kEnd}}));
  // Four styles and one of them again: still four, none left out.
  const SettingsRead full =
      ReadSettings("[style A]\n[style B]\n[style C]\n[style D]\n[style b]\nheader = x\n", kFile);
  // The repeated name is looked for before the limit of four counts; otherwise the last section
  // would be refused as a fifth style.
  ASSERT_EQ(full.settings.reply.own_styles.size(), 4u);
  EXPECT_EQ(full.settings.reply.own_styles[1], (OwnStyle{"b", {Text("x"), kEnd}}));
}

// The file is UTF-8; the names and texts go into the reply's charset, a
// character it lacks as a stand-in, told once a line; the rest of the line
// (fields, escapes, keys) is read as ever.
TEST(ReadSettings, TheOwnTextsInTheReplysCharset) {
  // Each file makes exactly one style, and the expected one holds the bytes after conversion
  // together with the charset they are in.
  struct Case {
    const char* name;
    std::string file;
    // An empty target, written {} in the rows, means a reply in UTF-8.
    TextTarget target;
    OwnStyle style;
    std::vector<SettingsProblem> problems = {};
  };
  const std::vector<Case> cases = {
      {"umlauts into code page 437",
       "[style F\xc3\xbcr]\nheader = {first} schrieb \xc3\xbc"
       "ber {subject}:\n",
       Cp437Target(),
       {"F\x81r",
        {Field(TemplateField::kFirstName),
         Text(" schrieb \x81"
              "ber "),
         Field(TemplateField::kSubject), Text(":"), kEnd},
        TextCharset::kCp437}},
      {"into Latin-1",
       "[style Caf\xc3\xa9]\nheader = {date:Le %, }\xc3\xa9t\xc3\xa9\n",
       Latin1Target(),
       {"Caf\xe9",
        {Optional(TemplateField::kDate, {"Le ", ", "}), Text("\xe9t\xe9"), kEnd},
        TextCharset::kLatin1}},
      {"UTF-8 stays UTF-8",
       "[style Caf\xc3\xa9 \xe2\x82\xac]\n",
       {},
       {"Caf\xc3\xa9 \xe2\x82\xac", {}, TextCharset::kUtf8}},
      {"what code page 437 lacks, each told once a line",
       "[style \xe2\x80\x9cQ\xe2\x80\x9d \xe2\x80\x9c]\n"
       "header = 5 \xe2\x82\xac \xe2\x80\x94 {date:\xc5\x81\xc3\xb3"
       "d\xc5\xba, %}\xe2\x98\x83\n",
       Cp437Target(),
       {"\"Q\" \"",
        {Text("5 EUR - "),
         Optional(TemplateField::kDate, {"L\xa2"
                                         "dz, ",
                                         ""}),
         Text("?"), kEnd},
        TextCharset::kCp437},
       Problems({{1, "code page 437 has no \"\xe2\x80\x9c\" (U+201C); \"\"\" stands in for it"},
                 {1, "code page 437 has no \"\xe2\x80\x9d\" (U+201D); \"\"\" stands in for it"},
                 {2, "code page 437 has no \"\xe2\x82\xac\" (U+20AC); \"EUR\" stands in for it"},
                 {2, "code page 437 has no \"\xe2\x80\x94\" (U+2014); \"-\" stands in for it"},
                 {2, "code page 437 has no \"\xc5\x81\" (U+0141); \"L\" stands in for it"},
                 {2, "code page 437 has no \"\xc5\xba\" (U+017A); \"z\" stands in for it"},
                 {2, "code page 437 has no \"\xe2\x98\x83\" (U+2603); \"?\" stands in for it"}})},
      {"glyphs on control codes are not written as those codes",
       "[style \xe2\x98\xba\xe2\x86\x92]\n",
       Cp437Target(),
       {"??", {}, TextCharset::kCp437},
       Problems({{1, "code page 437 has no \"\xe2\x98\xba\" (U+263A); \"?\" stands in for it"},
                 {1, "code page 437 has no \"\xe2\x86\x92\" (U+2192); \"?\" stands in for it"}})},
      {"control bytes are the user's own, in every charset",
       "[style X\a\a]\nheader = \f\v\n",
       Cp437Target(),
       {"X\a\a", {Text("\f\v"), kEnd}, TextCharset::kCp437}},
      {"a file in the reply's charset keeps its bytes",
       "[style F\x81r]\nheader = \x81"
       "ber\n",
       Cp437Target(),
       {"F\x81r",
        {Text("\x81"
              "ber"),
         kEnd},
        TextCharset::kCp437},
       Problems({{1, "not UTF-8; the text is taken as code page 437 as it stands"},
                 {2, "not UTF-8; the text is taken as code page 437 as it stands"}})},
      {"but in a UTF-8 reply such a byte is \"?\"",
       "[style Caf\xe9 \xc3\xa9]\n",
       {},
       {"Caf? \xc3\xa9", {}, TextCharset::kUtf8},
       Problems({{1, "not UTF-8; each byte that starts no character is written as \"?\""}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsRead read = ReadSettings(c.file, kFile, c.target);
    EXPECT_EQ(read.problems, c.problems);
    // An assertion and not an expectation, because the next line reads the first element.
    ASSERT_EQ(read.settings.reply.own_styles.size(), 1u);
    EXPECT_EQ(read.settings.reply.own_styles[0], c.style);
  }
}

TEST(ProblemLine, NamesTheFileAndTheLine) {
  // The shape is program, file, line and reason, closed by a line end.
  EXPECT_EQ(ProblemLine("parrotly", {"/x/parrotly.conf", 12, "unknown setting \"a\""}),
            "parrotly: /x/parrotly.conf:12: unknown setting \"a\"\n");
  EXPECT_EQ(ProblemLine("parrotly-mm", {"/x/parrotly.conf", 0, "Permission denied"}),
            "parrotly-mm: /x/parrotly.conf: Permission denied\n");
  // The file's bytes in the message cannot act on the terminal.
  EXPECT_EQ(ProblemLine("parrotly", {"/x/p\x1b.conf", 3, "unknown setting \"k\x1b]0;t\x07\""}),
            "parrotly: /x/p\\033.conf:3: unknown setting \"k\\033]0;t\\007\"\n");
  // Nor can a style's name, in the line of the file that gives it twice.
  const SettingsRead read = ReadSettings(
      "[style X\a\a]\n[style x\a\a]\n[style Evil\f\vX]\n"
      "[style evil\f\vx]\n",
      "/x/p.conf");
  // The two pairs of names differ in case alone, so each second section repeats the first; the
  // control bytes take part in the match.
  ASSERT_EQ(read.problems.size(), 2u);
  // The problem holds the raw bytes, and ProblemLine writes each control byte as a backslash and
  // three octal digits: \a is 7, so \007.
  EXPECT_EQ(ProblemLine("parrotly", read.problems[0]),
            "parrotly: /x/p.conf:2: a style named \"x\\007\\007\" is already given on line 1; "
            "this one takes its place\n");
  // \f is 12 and \v is 11, in octal 014 and 013.
  EXPECT_EQ(ProblemLine("parrotly", read.problems[1]),
            "parrotly: /x/p.conf:4: a style named \"evil\\014\\013x\" is already given on line 3; "
            "this one takes its place\n");
}

}  // namespace
}  // namespace parrotly
