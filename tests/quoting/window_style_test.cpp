// SPDX-License-Identifier: MIT
#include "quoting/window_style.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "tests/quoting/quoting_rig.h"
#include "tests/quoting/window_rows.h"

namespace parrotly {
namespace {

using testing::kWhiteOnGreen;
using testing::kYellowOnGreen;
using testing::QuotingRig;
using testing::Span;

// Checks the Window style at two levels: WindowText, which cuts one message line to its framed
// text, and WindowBox, which draws the whole box on a screen. Digits makes lines whose character
// at position p is the last digit of p, so a cut in the wrong place changes the text and not just
// its length. The box test compares the drawn screen with box::Rows placed from row 8 and then
// checks where the cursor was left.
std::string Digits(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + (i + 1) % 10);
  return s;
}

TEST(WindowText, KeepsCharactersFourToSeventySix) {
  struct Case {
    const char* name;
    std::string line;
    std::string framed;
  };
  // Digits(76).substr(3) runs from the 4th character, '4', to the 76th, '6'. The 80-character line
  // must give the same 73 characters.
  const std::vector<Case> cases = {
      {"empty line", "", ""},
      {"three characters", "abc", ""},
      {"four characters keep the last", "abcd", "d"},
      {"numbered line", "1. Hello", "Hello"},
      {"76 characters", Digits(76), Digits(76).substr(3)},
      {"80 characters are cut after the 76th", Digits(80), Digits(76).substr(3)},
      {"tabs and high bytes pass", "ab\t\x82\xFFz", "\x82\xFFz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WindowText(c.line), c.framed);
  }
}

// The count is how many of the lines go into the box and must not exceed their number, as first()
// requires. The name_shown differs from from_name only where the name is too long for the box.
struct BoxCase {
  const char* name;
  std::string from_name;
  std::vector<std::string> lines;
  int count;
  std::string name_shown;
  std::vector<std::string> framed;
};

// The box drawn from column 1 of row 8 in yellow, as the preview draws it.
TEST(WindowBox, OnTheScreen) {
  const std::string long_name = "Bartholomew Fitzgerald-Featherstonehaugh of the Eastern Shires";
  ASSERT_EQ(long_name.size(), 62u);
  const std::vector<BoxCase> cases = {
      {"worked example", "Ann", {"1. Hello", "2. Bye"}, 2, "Ann", {"Hello", "Bye"}},
      {"empty name, no lines", "", {}, 0, "", {}},
      {"name of 62 characters", long_name, {"1. x"}, 1, long_name, {"x"}},
      // A longer name is drawn as its first 62 characters: the box is whole.
      {"name of 70 characters", long_name + " Esquire", {"1. a", "2. b"}, 2, long_name, {"a", "b"}},
      {"short and empty lines", "Ann", {"abc", "", "abcd"}, 3, "Ann", {"", "", "d"}},
      {"a line of 80 characters", "Ann", {Digits(80)}, 1, "Ann", {Digits(76).substr(3)}},
      {"fewer lines than loaded",
       "Ann",
       {"1. a", "2. b", "3. c", "4. d"},
       3,
       "Ann",
       {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuotingRig rig;
    // Moves the cursor down to row 8, where the spans below expect the top of the box.
    rig.screen().EndLine();
    rig.screen().SetColor(kYellow);

    DataOnScreen data(rig.screen());
    WindowBox(data, c.from_name,
              WindowRows(std::span(c.lines).first(static_cast<std::size_t>(c.count)),
                         WindowFraming{.classic = true}, false));

    const auto rows = testing::box::Rows(c.name_shown, c.framed);
    std::vector<Span> spans;
    for (size_t i = 0; i < rows.size(); ++i) {
      spans.push_back({8 + static_cast<int>(i), 1, rows[i], kYellowOnGreen});
    }
    const auto expected = testing::Viewport(kWhiteOnGreen, spans);
    EXPECT_EQ(testing::Differences(expected, rig.Now()), "");
    // The last, empty row counts as well: two framed lines make 3 + 2 + 1 + 1 = 7 rows, so the
    // cursor ends on row 15.
    EXPECT_EQ(rig.screen().CursorRow(), 8 + static_cast<int>(rows.size()));
    EXPECT_EQ(rig.screen().CursorColumn(), 1);
  }
}

}  // namespace
}  // namespace parrotly
