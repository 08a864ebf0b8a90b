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
    const Program& p = run.program();
    EXPECT_EQ(run.output().bytes, "");
    ASSERT_EQ(p.LineCount, c.held);
    for (int i = 1; i <= c.held; ++i) ASSERT_EQ(p.MessageLines[i - 1], "line " + std::to_string(i));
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
  const Program& p = run.program();
  EXPECT_EQ(p.WorkDir, "C:\\WORK\\\\");
  EXPECT_EQ(run.output().bytes, "");
  EXPECT_EQ(p.MessageHeader.FromName, WholeRun::kFromName);
  EXPECT_EQ(p.LineCount, 2);
}

TEST(LoadMessage, KeepsEmptyLinesAndTheLastLineWithoutLineEnd) {
  WholeRun run;
  run.WriteTypicalSetting();
  run.WriteFile("WORK\\OLD.MSG", "one\r\n\r\n\tthree\r\nlast");
  run.Run("C:\\OLX\\");
  const Program& p = run.program();
  ASSERT_EQ(p.LineCount, 4);
  EXPECT_EQ(p.MessageLines[1], "");
  EXPECT_EQ(p.MessageLines[2], "\tthree");
  EXPECT_EQ(p.MessageLines[3], "last");
}

TEST(ReloadMessage, RestoresLinesChangedInPlace) {
  WholeRun run;
  run.WriteTypicalSetting(NumberedLines(5));
  run.Run("C:\\OLX\\");
  Program& p = run.program();
  ASSERT_EQ(p.LineCount, 5);
  p.MessageLines[0] = "ne 1";
  p.MessageLines[2].clear();
  p.MessageHeader.ToName = "kept";

  ReloadMessage(p);
  ASSERT_EQ(p.LineCount, 5);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(p.MessageLines[i - 1], "line " + std::to_string(i));
  EXPECT_EQ(p.MessageHeader.ToName, "kept");
  // Channel 2 was closed again, so it can be reloaded once more.
  ReloadMessage(p);
  EXPECT_EQ(p.LineCount, 5);
}

}  // namespace
}  // namespace parrotly
