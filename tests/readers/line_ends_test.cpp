// SPDX-License-Identifier: MIT
// Every line end a Linux, DOS or old Mac editor writes, in each of the three
// files a run reads: the configuration, Header.Dat and the message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_fixture.h"

namespace parrotly {
namespace {

using testing::WholeRun;

// The lines joined with the line ends, taken in turn; the last line gets one
// too unless `last_open`.
std::string Joined(const std::vector<std::string>& lines, const std::vector<std::string>& ends,
                   bool last_open = false) {
  std::string bytes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bytes += lines[i];
    if (i + 1 < lines.size() || !last_open) bytes += ends[i % ends.size()];
  }
  return bytes;
}

TEST(LineEnds, EachReaderSplitsLinesAtCrLfCrAndLf) {
  const struct {
    const char* what;
    std::vector<std::string> ends;
    bool last_open;
  } cases[] = {
      {"CR LF", {"\r\n"}, false},
      {"LF", {"\n"}, false},
      {"CR", {"\r"}, false},
      {"LF, the last line without one", {"\n"}, true},
      {"CR, the last line without one", {"\r"}, true},
      {"mixed", {"\n", "\r\n", "\r"}, false},
      {"mixed, byte 0 between CR and LF", {"\n", std::string("\r\0\n", 3)}, false},
  };
  const std::vector<std::string> config{"[Olx]", "Work = C:\\WORK", "QuotedFile = OLD.MSG",
                                        "ReplyFile = NEW.MSG"};
  const std::vector<std::string> header{"1", "Polly Perch", "Captain Flint", "Crackers"};
  const std::vector<std::string> message{"Hi Polly,", "", "Crackers are fine.", "Flint"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WholeRun run;
    run.WriteFile("OLX\\CONFIG.OLX", Joined(config, c.ends, c.last_open));
    run.WriteFile("WORK\\HEADER.DAT", Joined(header, c.ends, c.last_open));
    run.WriteFile("WORK\\OLD.MSG", Joined(message, c.ends, c.last_open));
    run.keys().Type("1");
    run.Run("C:\\OLX\\");

    const RunValues& v = run.values();
    EXPECT_EQ(v.names.WorkDir, "C:\\WORK\\");
    EXPECT_EQ(v.names.QuotedFile, "OLD.MSG");
    EXPECT_EQ(v.names.ReplyFile, "NEW.MSG");
    EXPECT_EQ(run.output().bytes, "");
    EXPECT_EQ(v.header.ToName, "Polly Perch");
    EXPECT_EQ(v.header.FromName, "Captain Flint");
    EXPECT_EQ(v.header.Subject, "Crackers");
    EXPECT_EQ(v.lines, message);
    // Whatever came in, the reply goes out with CR LF.
    EXPECT_EQ(run.ReadFile("WORK\\NEW.MSG"),
              "Quoting Captain Flint in a message to Polly Perch, re: Crackers\r\n\r\n" +
                  Joined(message, {"\r\n"}));
  }
}

TEST(LineEnds, LfCrIsTwoLineEndsAndAnEmptyLine) {
  WholeRun run;
  run.WriteTypicalSetting();
  run.WriteFile("WORK\\OLD.MSG", "one\n\rtwo\r\n\nthree");
  run.keys().Type("4");
  run.Run("C:\\OLX\\");
  EXPECT_EQ(run.ReadFile("WORK\\NEW.MSG"), "one\r\n\r\ntwo\r\n\r\nthree\r\n");
}

TEST(LineEnds, AHeaderOfThreeLfLinesIsStillShort) {
  WholeRun run;
  run.WriteTypicalSetting();
  run.WriteFile("WORK\\HEADER.DAT", "1\nPolly Perch\nCaptain Flint\n");
  run.Run("C:\\OLX\\");
  EXPECT_NE(run.output().bytes.find("Input past end of file"), std::string::npos);
}

// A long Unix message is lines, not one line cut at 75 characters or given
// up past the longest text.
TEST(LineEnds, ALongLfMessageIsQuotedLineByLine) {
  std::vector<std::string> message;
  for (int i = 1; i <= 450; ++i)
    message.push_back("line " + std::to_string(i) + std::string(74, '.'));
  WholeRun run;
  run.WriteTypicalSetting();
  run.WriteFile("WORK\\OLD.MSG", Joined(message, {"\n"}));
  run.keys().Type("4");
  run.Run("C:\\OLX\\");
  EXPECT_EQ(run.values().lines.size(), 200u);
  std::string expected;
  for (int i = 0; i < 200; ++i) expected += message[i].substr(0, 75) + "\r\n";
  EXPECT_EQ(run.ReadFile("WORK\\NEW.MSG"), expected);
}

}  // namespace
}  // namespace parrotly
