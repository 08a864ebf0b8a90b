// SPDX-License-Identifier: MIT
#include "readers/configuration_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_fixture.h"

namespace parrotly {
namespace {

using testing::WholeRun;

// Runs the whole program on a configuration file and a command line, then looks at the values it
// left behind. The first two tests cover runs that read the file: how a line becomes a name, and
// how the command line becomes a path. The last covers command lines that lead to no readable
// file, where the error and help screens must appear and no name may be set.
TEST(ReadConfiguration, LineForms) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string work_dir;
    std::string quoted_file;
    std::string reply_file;
  };
  // A key counts wherever it stands in the line, so "QUOTEDFILE = C:\WORK\OLD.MSG" sets the work
  // directory as well. The value starts after the first = of the line and its leading spaces. A
  // matching WORK line gets a closing backslash even when its value is empty; with no such line
  // the directory stays empty.
  const Case cases[] = {
      {"usual Config.Olx",
       {"[Olx]", "Work = c:\\junk", "QuotedFile = old.msg", "ReplyFile = new.msg", "Editor = q"},
       "C:\\JUNK\\",
       "OLD.MSG",
       "NEW.MSG"},
      {"no value after =", {"WORK="}, "\\", "", ""},
      {"only spaces after =", {"WORK =   "}, "\\", "", ""},
      {"no =: the line without its leading spaces",
       {"   WORK C:\\JUNK"},
       "WORK C:\\JUNK\\",
       "",
       ""},
      {"trailing spaces kept", {"REPLYFILE = NEW.MSG  "}, "", "", "NEW.MSG  "},
      {"a tab is not skipped", {"REPLYFILE =\tNEW.MSG"}, "", "", "\tNEW.MSG"},
      {"the last matching line wins", {"WORK = C:\\ONE", "WORK = C:\\TWO"}, "C:\\TWO\\", "", ""},
      {"a key inside a longer word", {"NETWORK = X"}, "X\\", "", ""},
      {"a key inside a value",
       {"QUOTEDFILE = C:\\WORK\\OLD.MSG"},
       "C:\\WORK\\OLD.MSG\\",
       "C:\\WORK\\OLD.MSG",
       ""},
      {"the first = of the whole line, also before the key", {"A=B WORK=C"}, "B WORK=C\\", "", ""},
      {"= before the key", {"=  WORK"}, "WORK\\", "", ""},
      {"only a to z are upper-cased", {"work = caf\x82"}, "CAF\x82\\", "", ""},
      {"empty file", {}, "", "", ""},
      {"lines after an end-of-file mark are not read", {"WORK = A", "\x1aWORK = B"}, "A\\", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WholeRun run;
    run.WriteLines("CFG\\TEST.CFG", c.lines);
    // Given in lower case, while the stored path is expected in capitals.
    run.Run("c:\\cfg\\test.cfg");
    const RunValues& v = run.values();
    EXPECT_EQ(v.ConfigPath, "C:\\CFG\\TEST.CFG");
    EXPECT_EQ(v.names.WorkDir, c.work_dir);
    EXPECT_EQ(v.names.QuotedFile, c.quoted_file);
    EXPECT_EQ(v.names.ReplyFile, c.reply_file);
    // The configuration was read: the run went on past the help screen regime.
    EXPECT_EQ(run.keys().waits, 0);
    EXPECT_NE(v.error_trap, ErrorTrap::ToHelpScreen);
  }
}

TEST(ReadConfiguration, ConfigPathResolution) {
  struct Case {
    const char* name;
    const char* file;
    const char* command_line;
    std::string config_path;
  };
  // Config.Olx keeps its small letters in the expected path although the typed directory is in
  // capitals, so the name is added after the upper-casing.
  const Case cases[] = {
      {"a directory gets Config.Olx", "OLX\\CONFIG.OLX", "c:\\olx\\", "C:\\OLX\\Config.Olx"},
      {"a file name stays", "SLMR\\MYCONFIG.CFG", "C:\\SLMR\\MYCONFIG.CFG",
       "C:\\SLMR\\MYCONFIG.CFG"},
      {"relative to the current directory", "MY.CFG", "my.cfg", "MY.CFG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WholeRun run;
    run.WriteLines(c.file, {"WORK = C:\\W"});
    run.Run(c.command_line);
    EXPECT_EQ(run.values().ConfigPath, c.config_path);
    // Shows that the file at the resolved path was really read, not just that the path looks
    // right.
    EXPECT_EQ(run.values().names.WorkDir, "C:\\W\\");
  }
}

TEST(ReadConfiguration, ConfigurationThatCannotBeReadGoesToTheHelpScreen) {
  struct Case {
    const char* name;
    const char* command_line;
  };
  // Only a path ending in a backslash gets the default file name. A space after it, or "C:\OLX"
  // without one, leaves a path that names no readable file.
  const Case cases[] = {
      {"empty command line", ""},
      {"trailing space after the backslash", " c:\\olx\\ "},
      {"missing file", "C:\\OLX\\NONE.CFG"},
      {"missing directory", "C:\\NOWHERE\\"},
      {"a directory", "C:\\OLX"},
      {"a name that cannot be a file name", "C:\\OLX\\A?B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WholeRun run;
    run.WriteTypicalSetting();
    // One Enter for the error screen and one for the help screen; each waits first, so both are
    // recorded.
    run.keys().ThenType("\r").ThenType("\r");
    run.Run(c.command_line);
    ASSERT_GE(run.frames().size(), 2u);
    EXPECT_EQ(testing::RowText(run.frames()[0], 14).substr(23, 7), "ERROR! ");
    EXPECT_EQ(testing::RowText(run.frames()[1], 7).substr(0, 16), " To use Parrotly");
    EXPECT_EQ(run.output().bytes, "");
    // Any WORK line would leave at least a backslash here, so an empty value means that none was
    // taken.
    EXPECT_EQ(run.values().names.WorkDir, "");
  }
}

}  // namespace
}  // namespace parrotly
