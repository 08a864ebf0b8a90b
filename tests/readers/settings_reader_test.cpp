#include "readers/settings_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace parrotly {
namespace {

constexpr const char* kFile = "/home/me/.config/parrotly/parrotly.conf";

TemplatePiece Text(std::string text) {
  return {TemplateField::kText, std::move(text)};
}
TemplatePiece Field(TemplateField field) {
  return {field, {}};
}
const TemplatePiece kEnd{TemplateField::kLineEnd, {}};

std::vector<SettingsProblem> Problems(const std::vector<std::pair<int, std::string>>& lines) {
  std::vector<SettingsProblem> problems;
  for (auto& [line, why] : lines) problems.push_back({kFile, line, why});
  return problems;
}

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

  EXPECT_EQ(read.problems, std::vector<SettingsProblem>{});
  const Settings& s = read.settings;
  EXPECT_TRUE(s.from_file);
  EXPECT_TRUE(s.long_lines_given);
  EXPECT_EQ(s.reply.shape.long_lines, LongLines::kWrap);
  EXPECT_EQ(s.reply.shape.width, 60);
  EXPECT_EQ(s.reply.shape.trims, (QuoteTrims{.signature = true, .tearline = true, .origin = true}));
  EXPECT_EQ(s.reply.hidden, (std::array<bool, 4>{false, true, false, true}));
  ASSERT_EQ(s.reply.own_styles.size(), 2u);
  EXPECT_EQ(s.reply.own_styles[0],
            (OwnStyle{"Short", {Field(TemplateField::kFrom), Text(" wrote:"), kEnd}}));
  EXPECT_EQ(s.reply.own_styles[1].name, "Long one");
  EXPECT_EQ(
      s.reply.own_styles[1].header,
      (std::vector<TemplatePiece>{
          Text("On "), Field(TemplateField::kDate), Text(", "), Field(TemplateField::kFirstName),
          Text(" ("), Field(TemplateField::kInitials), Text(") <"), Field(TemplateField::kAddress),
          Text("> wrote to "), Field(TemplateField::kTo), kEnd, Text("in "),
          Field(TemplateField::kArea), Text("/"), Field(TemplateField::kArea), Text(": "),
          Field(TemplateField::kSubject)}));
}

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
       Problems({{2, "a style named \"a\" is already given; this one is left out"}}),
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
    EXPECT_EQ(read.problems, c.problems);
    EXPECT_EQ(read.settings.reply.shape.width, c.width);
    EXPECT_EQ(read.settings.reply.own_styles.size(), c.styles);
  }
}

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

TEST(ReadSettings, AByteOrderMarkAndAStyleWithoutHeader) {
  const SettingsRead read = ReadSettings("\xEF\xBB\xBF[style Bare]\n", kFile);
  EXPECT_TRUE(read.problems.empty());
  ASSERT_EQ(read.settings.reply.own_styles.size(), 1u);
  EXPECT_EQ(read.settings.reply.own_styles[0], (OwnStyle{"Bare", {}}));
}

TEST(ReadTemplate, EscapesAndFields) {
  struct Case {
    const char* text;
    std::vector<TemplatePiece> pieces;
    bool problem = false;
  };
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
    std::string why;
    EXPECT_EQ(ReadTemplate(c.text, why), c.pieces);
    EXPECT_EQ(!why.empty(), c.problem) << why;
  }
}

TEST(ProblemLine, NamesTheFileAndTheLine) {
  EXPECT_EQ(ProblemLine("parrotly", {"/x/parrotly.conf", 12, "unknown setting \"a\""}),
            "parrotly: /x/parrotly.conf:12: unknown setting \"a\"\n");
  EXPECT_EQ(ProblemLine("parrotly-mm", {"/x/parrotly.conf", 0, "Permission denied"}),
            "parrotly-mm: /x/parrotly.conf: Permission denied\n");
  // The file's bytes in the message cannot act on the terminal.
  EXPECT_EQ(ProblemLine("parrotly", {"/x/p\x1b.conf", 3, "unknown setting \"k\x1b]0;t\x07\""}),
            "parrotly: /x/p\\033.conf:3: unknown setting \"k\\033]0;t\\007\"\n");
}

}  // namespace
}  // namespace parrotly
