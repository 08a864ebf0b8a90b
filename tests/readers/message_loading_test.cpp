// SPDX-License-Identifier: MIT
#include "readers/message_loading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_fixture.h"

namespace parrotly {
namespace {

using testing::WholeRun;

std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

TEST(LoadMessage, HoldsAtMostTwoHundredLines) {
  struct Case {
    int lines_in_file;
    int held;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {200, 200}, {201, 200}, {450, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines_in_file) + " lines in the file");
    WholeRun run;
    run.WriteTypicalSetting(NumberedLines(c.lines_in_file));
    run.Run("C:\\OLX\\");
    EXPECT_EQ(run.output().bytes, "");
    EXPECT_EQ(run.values().lines, NumberedLines(c.held));
    // A longer message still reaches the end of the run normally.
    EXPECT_EQ(run.screen().CursorRow(), 25);
  }
}

// A work directory written with its own trailing backslash is the same
// directory: the doubled separator before "Header.Dat" names one.
TEST(ReadHeader, WorkDirectoryWithItsOwnTrailingBackslash) {
  WholeRun run;
  run.WriteTypicalSetting(NumberedLines(2));
  run.WriteLines("OLX\\CONFIG.OLX",
                 {"Work = C:\\WORK\\", "QuotedFile = OLD.MSG", "ReplyFile = NEW.MSG"});
  run.Run("C:\\OLX\\");
  const RunValues& v = run.values();
  EXPECT_EQ(v.names.WorkDir, "C:\\WORK\\\\");
  EXPECT_EQ(run.output().bytes, "");
  EXPECT_EQ(v.header.FromName, WholeRun::kFromName);
  EXPECT_EQ(v.lines.size(), 2u);
}

TEST(LoadMessage, KeepsEmptyLinesAndTheLastLineWithoutLineEnd) {
  WholeRun run;
  run.WriteTypicalSetting();
  run.WriteFile("WORK\\OLD.MSG", "one\r\n\r\n\tthree\r\nlast");
  run.Run("C:\\OLX\\");
  EXPECT_EQ(run.values().lines, (MessageLines{"one", "", "\tthree", "last"}));
}

// The reload after a declined preview is LoadMessage again: the whole message
// from its first line, and channel 2 closed each time.
TEST(LoadMessage, LoadsTheWholeMessageAgainEachTime) {
  WholeRun run;
  run.WriteTypicalSetting(NumberedLines(5));
  const ConfigNames names{.WorkDir = "C:\\WORK\\", .QuotedFile = "OLD.MSG", .ReplyFile = ""};
  EXPECT_EQ(LoadMessage(run.files(), names), NumberedLines(5));
  EXPECT_EQ(LoadMessage(run.files(), names), NumberedLines(5));
  run.files().OpenInput("C:\\WORK\\OLD.MSG", 2);
  run.files().CloseAll();
}

}  // namespace
}  // namespace parrotly
