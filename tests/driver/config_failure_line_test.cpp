// SPDX-License-Identifier: MIT
// When the configuration cannot be read, the error box and help page are all
// the screen shows; one line on standard error then names the path that was
// tried and why, as the reply's line does.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_fixture.h"

namespace parrotly::testing {
namespace {

TEST(ConfigurationFailureLine, NamesThePathAndWhy) {
  const struct {
    const char* name;
    const char* command_line;
    bool config_there;
    bool reads_fail;
    const char* line;
  } cases[] = {
      {"no such folder", "C:\\HOME\\ME\\OLX\\CONFIG.OLX", false, false,
       "parrotly: cannot read the configuration C:\\HOME\\ME\\OLX\\CONFIG.OLX: Path not found\n"},
      // The path as it was typed, letters and all, not as the open spelt it.
      {"no such file, its folder appended to", "c:\\olx\\", false, false,
       "parrotly: cannot read the configuration c:\\olx\\Config.Olx: File not found\n"},
      {"a relative name", "none.cfg", false, false,
       "parrotly: cannot read the configuration none.cfg: File not found\n"},
      {"a host path", "/home/me/mail/Config.Olx", false, false,
       "parrotly: cannot read the configuration /home/me/mail/Config.Olx: Path not found\n"},
      {"a folder with a trailing slash", "/home/me/mail/", false, false,
       "parrotly: cannot read the configuration /home/me/mail/Config.Olx: Path not found\n"},
      {"no path at all", "   ", false, false,
       "parrotly: no configuration was named: Bad file name or number\n"},
      {"a control byte in the path is shown, not sent", "C:\\\x1b]0;X\x07.CFG", false, false,
       "parrotly: cannot read the configuration C:\\\\033]0;X\\007.CFG: Bad file name\n"},
      {"the host refuses the read", "C:\\OLX\\", true, true,
       "parrotly: cannot read the configuration C:\\OLX\\Config.Olx: Path/File access error\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WholeRun rig;
    rig.MakeDirectory("OLX");
    if (c.config_there) rig.WriteTypicalSetting();
    rig.file_system().reads_fail = c.reads_fail;
    rig.keys().ThenType("\r").ThenType("\r");
    rig.Run(c.command_line);
    EXPECT_TRUE(rig.ShowedHelpScreen());
    EXPECT_EQ(rig.output().bytes, "") << "nothing else is said";
    EXPECT_EQ(rig.error_output().bytes, c.line);
  }
}

// The line is written as the help page begins, so a run cut short there
// still tells; once, however the page ends.
TEST(ConfigurationFailureLine, ComesOnceEvenWhenTheHelpPageIsCutShort) {
  WholeRun rig;
  rig.Run("C:\\NONE.CFG");  // no keys: input ends at the first prompt
  EXPECT_EQ(rig.error_output().bytes,
            "parrotly: cannot read the configuration C:\\NONE.CFG: File not found\n");
}

// A folder named with a trailing slash, as a shell's completion gives it, is
// read as one with a trailing backslash is: its Config.Olx.
TEST(ConfigurationFailureLine, ATrailingSlashNamesTheFolder) {
  for (const char* command_line : {"c:\\olx/", "c:/olx/", "/olx/"}) {
    SCOPED_TRACE(command_line);
    WholeRun rig;
    rig.WriteTypicalSetting();
    rig.keys().Type("1");
    rig.Run(command_line);
    EXPECT_FALSE(rig.ShowedHelpScreen());
    EXPECT_TRUE(rig.Finished());
    EXPECT_EQ(rig.error_output().bytes, "");
  }
}

// A readable configuration says nothing.
TEST(ConfigurationFailureLine, NoneWhenTheConfigurationIsRead) {
  WholeRun rig;
  rig.WriteTypicalSetting();
  rig.keys().Type("1");
  rig.Run();
  EXPECT_TRUE(rig.Finished());
  EXPECT_EQ(rig.error_output().bytes, "");
}

}  // namespace
}  // namespace parrotly::testing
