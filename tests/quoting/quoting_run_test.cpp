// SPDX-License-Identifier: MIT
// Whole runs from the command line to the reply file, through every path of
// the style menu.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/quoting/expected_quoting.h"
#include "tests/support/run_fixture.h"

namespace parrotly {
namespace {

using testing::Differences;
using testing::Framed;
using testing::Funny;
using testing::Join;
using testing::Lines;
using testing::WholeRun;

const std::string kTo(WholeRun::kToName);
const std::string kFrom(WholeRun::kFromName);
const std::string kSubject(WholeRun::kSubject);

const std::vector<std::string> kMessage = {"> Polly wants a cracker?", "",
                                           "Aye, and a tot of rum besides, if you please, Captain; "
                                           "the crew is parched and the parrot is loud.",
                                           "-- Flint"};

std::string SimpleReply() {
  return Lines(Join({testing::Simple(kTo, kFrom, kSubject), ""},
                    {kMessage[0], kMessage[1], kMessage[2].substr(0, 75), kMessage[3]}));
}
std::string FunnyReply() {
  return Lines(Join(Join(Funny(kTo, kFrom, kSubject), {""}),
                    {kMessage[0], kMessage[1], kMessage[2].substr(0, 75), kMessage[3]}));
}
std::string WindowReply() {
  return Lines(testing::box::Rows(kFrom, Framed(kMessage)));
}
std::string NoneReply() {
  return Lines({kMessage[0], kMessage[1], kMessage[2].substr(0, 75), kMessage[3]});
}

void ExpectFinished(WholeRun& run) {
  EXPECT_EQ(run.screen().ForeColor(), 7);
  EXPECT_EQ(run.screen().BackColor(), 0);
  EXPECT_EQ(run.screen().CursorRow(), 25);
  EXPECT_EQ(run.screen().CursorColumn(), 1);
  EXPECT_EQ(run.output().bytes, "") << "nothing is reported";
}

TEST(QuotingRun, TheMenuThenOneWritesTheSimpleReply) {
  WholeRun run;
  run.WriteTypicalSetting(kMessage);
  run.keys().ThenType("1");

  run.Run("C:\\OLX\\");

  // The menu while it waited, then the end of the run.
  ASSERT_EQ(run.frames().size(), 2u);
  EXPECT_EQ(Differences(testing::StyleMenuFrame(), run.frames()[0]), "");
  EXPECT_EQ(run.ReadFile("WORK\\NEW.MSG"), SimpleReply());
  ExpectFinished(run);
}

struct PathCase {
  const char* name;
  std::vector<std::string> batches;  // each typed once the run waits
  std::optional<std::string> reply;
};

// Every path of the menu's state table, each key typed once the screen
// before it is up.
TEST(QuotingRun, EveryPathOfTheMenu) {
  const std::string ignored = "0678x \x1b\r\t";
  const std::vector<PathCase> cases = {
      {"1 on the first menu", {"1"}, SimpleReply()},
      {"2 on the first menu", {"2"}, FunnyReply()},
      {"3 on the first menu", {"3"}, WindowReply()},
      {"4 on the first menu", {"4"}, NoneReply()},
      {"ignored keys, then 3", {ignored, "3"}, WindowReply()},
      {"examples, Simple, y", {"5", "1", "y"}, SimpleReply()},
      {"examples, Funny, Enter", {"5", "2", "\r"}, FunnyReply()},
      {"examples, Window, Y", {"5", "3", "Y"}, WindowReply()},
      {"examples, ignored keys, None, ignored keys, y",
       {"5", ignored + "5", "4", "0x \x1b", "y"},
       NoneReply()},
      {"Funny declined, then None", {"5", "2", "n", "4", "\r"}, NoneReply()},
      {"Window declined twice, then accepted", {"5", "3", "N", "3", "n", "3", "y"}, WindowReply()},
      {"the keys end at the first menu", {}, std::nullopt},
      {"the keys end at the question", {"5", "3"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WholeRun run;
    run.WriteTypicalSetting(kMessage);
    for (const auto& keys : c.batches) run.keys().ThenType(keys);

    run.Run("C:\\OLX\\");

    EXPECT_EQ(run.ReadFile("WORK\\NEW.MSG"), c.reply);
    ExpectFinished(run);
    // Every decline shows ExampleMenu again, never StyleMenu.
    for (size_t i = 1; i < run.frames().size(); ++i) {
      if (i - 1 < c.batches.size() && (c.batches[i - 1] == "n" || c.batches[i - 1] == "N")) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Differences(testing::ExampleMenuFrame(), run.frames()[i]), "");
      }
    }
  }
}

// Typed before the menu is up: the keys are taken in order without a wait.
TEST(QuotingRun, FiveOneYTypedAhead) {
  WholeRun run;
  run.WriteTypicalSetting(kMessage);
  run.keys().Type("51y");

  run.Run("C:\\OLX\\");

  EXPECT_EQ(run.keys().waits, 0);
  EXPECT_EQ(run.ReadFile("WORK\\NEW.MSG"), SimpleReply());
  ExpectFinished(run);
  // The screen is left as the accepted preview drew it.
  // The long third line wraps at column 80 by the fit rule.
  const auto preview =
      testing::PreviewFrame({testing::Simple(kTo, kFrom, kSubject), "", kMessage[0], kMessage[1],
                             kMessage[2].substr(0, 80), kMessage[2].substr(80), ""});
  EXPECT_EQ(Differences(preview, run.Now()), "");
}

// An author's name longer than the title row has room for: the preview and
// the file both frame every line under the name's first 62 characters.
TEST(QuotingRun, WindowWithALongAuthorIsWhole) {
  const std::string from = testing::Repeat(62, 'C') + " of the good ship Walrus";
  WholeRun run;
  run.WriteTypicalSetting(kMessage);
  run.WriteLines("WORK\\HEADER.DAT", {"1", kTo, from, kSubject});
  run.keys().ThenType("5").ThenType("3").ThenType("y");

  run.Run("C:\\OLX\\");

  ASSERT_EQ(run.frames().size(), 4u);
  const std::string name = testing::Repeat(62, 'C');
  const auto shown = Framed({kMessage[0], kMessage[1], kMessage[2]});
  EXPECT_EQ(Differences(testing::PreviewFrame(testing::box::Rows(name, shown)), run.frames()[2]),
            "");
  EXPECT_EQ(run.ReadFile("WORK\\NEW.MSG"), Lines(testing::box::Rows(name, Framed(kMessage))));
  ExpectFinished(run);
}

// A reply file that cannot be opened ends the run quietly and is left as it
// was.
TEST(QuotingRun, AReadOnlyReplyFileIsLeftAsItWas) {
  WholeRun run;
  run.WriteTypicalSetting(kMessage);
  run.WriteFile("WORK\\NEW.MSG", "yesterday's reply\r\n");
  std::filesystem::permissions(run.HostPath("WORK\\NEW.MSG"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  run.keys().ThenType("1");

  run.Run("C:\\OLX\\");

  EXPECT_EQ(run.ReadFile("WORK\\NEW.MSG"), "yesterday's reply\r\n");
  ExpectFinished(run);
}

// A message of no lines: each style still writes its header.
TEST(QuotingRun, AnEmptyMessage) {
  const std::vector<PathCase> cases = {
      {"Simple", {"1"}, Lines({testing::Simple(kTo, kFrom, kSubject), ""})},
      {"Funny", {"5", "2", "y"}, Lines(Join(Funny(kTo, kFrom, kSubject), {""}))},
      {"Window", {"5", "3", "y"}, Lines(testing::box::Rows(kFrom, {}))},
      {"None", {"4"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WholeRun run;
    run.WriteTypicalSetting({});
    for (const auto& keys : c.batches) run.keys().ThenType(keys);

    run.Run("C:\\OLX\\");

    EXPECT_EQ(run.ReadFile("WORK\\NEW.MSG"), c.reply);
  }
}

}  // namespace
}  // namespace parrotly
