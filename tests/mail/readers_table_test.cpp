// SPDX-License-Identifier: MIT
// The README's table of readers held true: each row's snippet writes the
// marker fields the row names, and each of its "tested by" patterns names
// tests of this binary that run that reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/mail/reader_rig.h"

namespace parrotly::testing::mail_readers {
namespace {

// ReadersTable fills a Row from three of a line's six cells: the first, a link, splits into reader
// and snippet, the second gives fields and the sixth tested_by. The three cells between are
// dropped.
struct Row {
  std::string reader;     // the link's text
  std::string snippet;    // the link's target, below the source folder
  std::string fields;     // the marker fields, "@FROM @ADDR ..."
  std::string tested_by;  // gtest patterns in backticks
};

// Strips spaces only, so a tab stays part of the cell. A blank cell has to return early: first
// would be npos, and substr throws when it starts past the end.
std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string()
                                    : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The table's rows under its heading, the header and rule rows left out.
std::vector<Row> ReadersTable() {
  const std::string readme = ReadFile(fs::path(PARROTLY_SOURCE_DIR) / "README.md");
  const auto heading = readme.find("\n### What each reader can hand over\n");
  EXPECT_NE(heading, std::string::npos) << "the README has no table of readers";
  std::vector<Row> rows;
  // EXPECT_NE records the failure but goes on, and an ASSERT can't stand in a function that
  // returns a value, so the empty table is returned by hand.
  if (heading == std::string::npos) return rows;
  const std::regex link(R"(^\[([^\]]+)\]\(([^)]+)\)$)");
  std::size_t at = readme.find("\n| ", heading);
  // at rests on the newline before a row. The search above skips any prose between heading and
  // table, and the loop ends at the first line that does not open with '|', so a blank line closes
  // the table.
  for (; at != std::string::npos && readme.compare(at, 2, "\n|") == 0;
       at = readme.find('\n', at + 1)) {
    const std::string line = readme.substr(at + 1, readme.find('\n', at + 1) - at - 1);
    std::vector<std::string> cells;
    // Starts behind the leading bar and takes what stands before each further one: "| a | b |"
    // gives "a" and "b". Text after the last bar makes no cell.
    for (std::size_t start = 1; start < line.size();) {
      const auto bar = line.find('|', start);
      if (bar == std::string::npos) break;
      cells.push_back(Trimmed(line.substr(start, bar - start)));
      start = bar + 1;
    }
    std::smatch match;
    // The header and rule rows fall out here, having no link in the first cell. A reader's row
    // with a wrong cell count is dropped silently too; HasEveryReader then fails for want of its
    // name.
    if (cells.size() != 6 || !std::regex_match(cells[0], match, link)) continue;
    rows.push_back({match[1], match[2], cells[1], cells[5]});
  }
  return rows;
}

// The marker fields a text names.
std::set<std::string> FieldsIn(const std::string& text) {
  // The lookahead makes the name end there, so @TO is not found in "@TOP".
  static const std::regex field("@(FROM|ADDR|TO|SUBJ|REPLYSUBJ|DATE|GROUP|AREA)(?![A-Z])");
  std::set<std::string> fields;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), field);
       it != std::sregex_iterator(); ++it) {
    fields.insert(it->str());
  }
  return fields;
}

// A gtest pattern: '*' any run of characters, '?' any one.
bool Matches(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern.front() == '*') {
    // skip goes up to name.size() itself, so '*' can take nothing or the whole rest. For "a*c"
    // against "abc" the tail "bc" fails and the tail "c" matches.
    for (std::size_t skip = 0; skip <= name.size(); ++skip) {
      if (Matches(pattern.substr(1), name.substr(skip))) return true;
    }
    return false;
  }
  return !name.empty() && (pattern.front() == '?' || pattern.front() == name.front()) &&
         Matches(pattern.substr(1), name.substr(1));
}

// The total counts include tests a filter leaves out, so the list is whole even when the run picks
// a single test.
std::vector<std::string> RegisteredTests() {
  std::vector<std::string> names;
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      names.push_back(std::string(suite.name()) + "." + suite.GetTestInfo(j)->name());
    }
  }
  return names;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

TEST(ReadersTable, HasEveryReader) {
  std::vector<std::string> readers;
  for (const Row& row : ReadersTable()) readers.push_back(row.reader);
  EXPECT_EQ(readers, (std::vector<std::string>{"MultiMail", "NeoMutt", "Mutt", "alpine", "aerc",
                                               "slrn", "tin"}));
}

TEST(ReadersTable, TheFieldsAreThoseTheSnippetWrites) {
  for (const Row& row : ReadersTable()) {
    SCOPED_TRACE(row.reader);
    const std::string snippet = ReadFile(fs::path(PARROTLY_SOURCE_DIR) / row.snippet);
    ASSERT_FALSE(snippet.empty()) << "no " << row.snippet;
    // Compared as sets: order and repeats don't matter, but a field missing on either side fails.
    EXPECT_EQ(FieldsIn(row.fields), FieldsIn(snippet)) << row.fields;
  }
}

TEST(ReadersTable, EachTestedByRunsThatReader) {
  const std::vector<std::string> tests = RegisteredTests();
  const std::regex quoted("`([^`]+)`");
  for (const Row& row : ReadersTable()) {
    SCOPED_TRACE(row.reader);
    int patterns = 0;
    for (auto it = std::sregex_iterator(row.tested_by.begin(), row.tested_by.end(), quoted);
         it != std::sregex_iterator(); ++it, ++patterns) {
      const std::string pattern = (*it)[1];
      int matched = 0;
      for (const std::string& test : tests) {
        if (!Matches(pattern, test)) continue;
        ++matched;
        EXPECT_NE(Lower(test).find(Lower(row.reader)), std::string::npos)
            << pattern << " takes in " << test << ", not a run of " << row.reader;
      }
      EXPECT_GT(matched, 0) << pattern << " names no test";
    }
    EXPECT_GT(patterns, 0) << "no test named";
  }
}

}  // namespace
}  // namespace parrotly::testing::mail_readers
