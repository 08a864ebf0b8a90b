// SPDX-License-Identifier: MIT
// Whole runs of the classic program with a settings file: in-process on the
// whole-run rig, and build/parrotly on a real terminal with the shipped
// sample settings, each giving the own style on key 6 with its preview, the
// long line wrapped with its mark, the signature and Fido's lines gone, and
// a line the reader cannot take named on standard error at the end.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/run_settings.h"
#include "quoting/style_menu.h"
#include "readers/settings_reader.h"
#include "tests/quoting/expected_quoting.h"
#include "tests/quoting/quoting_rig.h"
#include "tests/support/fake_environment.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/run_fixture.h"
#include "tests/support/temp_dir.h"

namespace parrotly {
namespace {

using testing::Lines;

std::string SampleSettings() {
  std::ifstream in(std::string(PARROTLY_SOURCE_DIR) + "/examples/parrotly.conf", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The sample with one line it cannot take, on its first line.
std::string SettingsWithAMistake() {
  return "colour = green\n" + SampleSettings();
}

const std::vector<std::string> kSigned = {
    (" JR> Last week you asked what the flock on my balcony eats once the frost sets in, so "
     "here is the whole list."),
    " JR> They like sunflower seeds best.",
    " JR> ",
    " JR> -- ",
    " JR> Joe Ramirez, Lyon",
    " JR> --- GoldED+/LNX 1.1.5",
    " JR>  * Origin: The Parrot's Perch (7:314/159)",
};
const std::vector<std::string> kShaped = {
    " JR> Last week you asked what the flock on my balcony eats once the frost",
    " JR> sets in, so here is the whole list.",
    " JR> They like sunflower seeds best.",
};
const std::string kFriendly = "Captain wrote to Polly Perch about \"Crackers\":";

TEST(SettingsRun, TheSampleInProcess) {
  testing::FakeEnvironment environment;
  environment.variables["XDG_CONFIG_HOME"] = "/cfg";
  environment.files["/cfg/parrotly/parrotly.conf"] = SettingsWithAMistake();
  testing::CapturedOutput errors;
  const ReplySettings settings =
      LoadRunSettings(environment, errors, "parrotly", false, Cp437Target());
  EXPECT_EQ(errors.bytes, "parrotly: /cfg/parrotly/parrotly.conf:1: unknown setting \"colour\"\n");

  testing::WholeRun run;
  run.WriteTypicalSetting(kSigned);
  run.keys().Type("56");
  run.keys().ThenType("y");
  run.Run("C:\\OLX\\", settings);

  ASSERT_FALSE(run.frames().empty());  // the preview, waiting for its answer
  EXPECT_EQ(testing::Differences(
                testing::PreviewFrame({kFriendly, "", kShaped[0], kShaped[1], kShaped[2], ""}),
                run.frames()[0]),
            "");
  EXPECT_EQ(run.ReadFile("WORK\\NEW.MSG"), Lines(testing::Join({kFriendly, ""}, kShaped)));
}

// The quote shaped as the sample shapes it, for the cases' own styles.
const std::string kShaping =
    "long-lines = wrap\ntrim = signature tearline origin tagline kludges blank-end\n";

// The sample's styles write a sound header in the classic program, which
// knows no date or area; a UTF-8 file's letters come out in code page 437.
TEST(SettingsRun, OwnStylesInTheClassicProgram) {
  struct Case {
    const char* name;
    std::string settings;
    char key;
    std::vector<std::string> header;
    std::string problems = {};
  };
  const std::vector<Case> cases = {
      {"the sample's Friendly", SampleSettings(), '6', {kFriendly, ""}},
      {"the sample's Formal, without date and area",
       SampleSettings(),
       '7',
       {"Captain Flint wrote:", ""}},
      {"umlauts from UTF-8",
       kShaping + "[style \xc3\x9c"
                  "ber]\nheader = {first} schrieb \xc3\xbc"
                  "ber {subject}:\n",
       '6',
       {"Captain schrieb \x81"
        "ber Crackers:"}},
      {"a character code page 437 lacks",
       kShaping + "[style Euro]\nheader = {from} \xe2\x80\x93 5 \xe2\x82\xac:\n",
       '6',
       {"Captain Flint - 5 EUR:"},
       "parrotly: /cfg/parrotly/parrotly.conf:4: code page 437 has no \"\xe2\x80\x93\" (U+2013); "
       "\"-\" stands in for it\n"
       "parrotly: /cfg/parrotly/parrotly.conf:4: code page 437 has no \"\xe2\x82\xac\" (U+20AC); "
       "\"EUR\" stands in for it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeEnvironment environment;
    environment.variables["XDG_CONFIG_HOME"] = "/cfg";
    environment.files["/cfg/parrotly/parrotly.conf"] = c.settings;
    testing::CapturedOutput errors;
    const ReplySettings settings =
        LoadRunSettings(environment, errors, "parrotly", false, Cp437Target());
    EXPECT_EQ(errors.bytes, c.problems);
    testing::WholeRun run;
    run.WriteTypicalSetting(kSigned);
    run.keys().Type(std::string(1, c.key));
    run.Run("C:\\OLX\\", settings);
    EXPECT_EQ(run.ReadFile("WORK\\NEW.MSG"), Lines(testing::Join(c.header, kShaped)));
  }
}

// Without a file the classic program keeps cutting, whatever a front end does.
TEST(SettingsRun, LongLinesByProgram) {
  testing::FakeEnvironment environment;
  environment.variables["PARROTLY_SETTINGS"] = "/s.conf";
  testing::CapturedOutput errors;
  EXPECT_EQ(LoadRunSettings(environment, errors, "p", true, {}).shape.long_lines, LongLines::kCut);
  environment.files["/s.conf"] = "width = 60\n";
  EXPECT_EQ(LoadRunSettings(environment, errors, "p", false, {}).shape.long_lines, LongLines::kCut);
  EXPECT_EQ(LoadRunSettings(environment, errors, "p", true, {}).shape.long_lines, LongLines::kWrap);
  environment.files["/s.conf"] = "long-lines = cut\n";
  EXPECT_EQ(LoadRunSettings(environment, errors, "p", true, {}).shape.long_lines, LongLines::kCut);
}

// build/parrotly finds the file PARROTLY_SETTINGS names; the menu with the own
// style and the preview are what the in-memory screen shows, cell by cell.
TEST(SettingsRun, TheSampleOnARealTerminal) {
  testing::TempDir dir;
  dir.Write("CONFIG.OLX", "QUOTEDFILE=OLD.MSG\r\nREPLYFILE=NEW.MSG\r\n");
  dir.Write("HEADER.DAT", Lines({"1", "Polly Perch", "Captain Flint", "Crackers"}));
  dir.Write("OLD.MSG", Lines(kSigned));
  const std::string settings_text = SettingsWithAMistake();
  const auto settings_file = dir.Write("parrotly.conf", settings_text);

  // The same screens on the in-memory console.
  const SettingsRead read = ReadSettings(settings_text, "x");
  testing::QuotingRig model;
  model.header = {.ToName = "Polly Perch", .FromName = "Captain Flint", .Subject = "Crackers"};
  model.SetLines(kSigned);
  model.keys().ThenType("5").ThenType("6").ThenType("y");
  StyleMenu(model.screen(), model.header, model.lines, model.reload, kDoubleLineBox, nullptr,
            SettingsFor(read.settings, false));
  ASSERT_EQ(model.frames().size(), 3u);

  testing::PtyTerminal t(testing::PtyOptions()
                             .Arguments({"CONFIG.OLX"})
                             .In(dir.path())
                             .Env("PARROTLY_SETTINGS", settings_file.string()));
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(t.WaitUntil([&] {
      return testing::ShownDifferences(t, model.frames()[i], 7, 25).empty();
    })) << testing::ShownDifferences(t, model.frames()[i], 7, 25);
    t.Type(std::string(1, "56y"[i]));
  }
  ASSERT_TRUE(t.WaitForExit()) << t.error_output();
  EXPECT_TRUE(t.ModesRestored());
  EXPECT_EQ(dir.Read("new.msg"), Lines(testing::Join({kFriendly, ""}, kShaped)));
  EXPECT_EQ(t.error_output(),
            "parrotly: " + settings_file.string() + ":1: unknown setting \"colour\"\n");
  EXPECT_NE(testing::TrimmedRowText(model.frames()[0], 11).find("[6]  Friendly"),
            std::string::npos);
}

// Style names with control bytes on a real terminal: drawn as their glyphs,
// so no bell, form feed or vertical tab reaches it and every item stays.
TEST(SettingsRun, NamesWithControlBytesOnARealTerminal) {
  testing::TempDir dir;
  dir.Write("CONFIG.OLX", "QUOTEDFILE=OLD.MSG\r\nREPLYFILE=NEW.MSG\r\n");
  dir.Write("HEADER.DAT", Lines({"1", "Polly Perch", "Captain Flint", "Crackers"}));
  dir.Write("OLD.MSG", Lines({"Hello."}));
  const auto settings_file = dir.Write(
      "parrotly.conf", "[style X\a\a]\nheader = \a{from}\f:\n[style Evil\f\vX]\nheader = e\n");
  testing::PtyTerminal t(testing::PtyOptions()
                             .Arguments({"CONFIG.OLX"})
                             .In(dir.path())
                             .Env("PARROTLY_SETTINGS", settings_file.string()));
  ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Which style?"); })) << t.output();
  EXPECT_TRUE(t.Shows("[1]  Simple"));
  EXPECT_TRUE(t.Shows("[4] None"));
  EXPECT_TRUE(t.Shows("[5]  Show Examples"));
  // The glyphs of 7, 12 and 11: the bullet, the female and the male sign.
  EXPECT_EQ(t.RowText(11).substr(9, 50),
            "[6]  X\x07\x07" + std::string(24, ' ') + "[7] Evil\x0c\x0bX" + std::string(7, ' '));
  t.Type("5");
  ASSERT_TRUE(t.WaitUntil([&] { return !t.Shows("Show Examples"); }));
  t.Type("6");
  ASSERT_TRUE(t.WaitUntil([&] { return t.Shows("Is this the style you want?"); }));
  EXPECT_EQ(t.RowText(8).substr(0, 16),
            "\x07"
            "Captain Flint\x0c:");
  t.Type("y");
  ASSERT_TRUE(t.WaitForExit()) << t.error_output();
  EXPECT_EQ(t.bells(), 0);
  for (const char c : {'\a', '\f', '\v'}) {
    EXPECT_EQ(t.output().find(c), std::string::npos) << static_cast<int>(c);
  }
  // The reply has the bytes the user wrote.
  EXPECT_EQ(dir.Read("new.msg"), Lines({"\aCaptain Flint\f:", "Hello."}));
}

}  // namespace
}  // namespace parrotly
