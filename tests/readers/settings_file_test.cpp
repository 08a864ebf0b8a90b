// SPDX-License-Identifier: MIT
#include "readers/settings_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/fake_environment.h"

namespace parrotly {
namespace {

using testing::FakeEnvironment;

// Each row gives the whole environment, so a variable it leaves out is unset. The rows fix the
// order of choice: a non-empty PARROTLY_SETTINGS wins on both platforms and is taken as it stands,
// then kXdg tries XDG_CONFIG_HOME and HOME, while kAppData looks at APPDATA and passes over HOME.
TEST(SettingsPath, ThePlaceEachPlatformExpects) {
  struct Case {
    const char* name;
    SettingsPlace place;
    std::map<std::string, std::string> variables;
    // Without a value there is no place to look at all, which is not the same as a path where no
    // file exists.
    std::optional<std::string> path;
  };
  const std::vector<Case> cases = {
      {"PARROTLY_SETTINGS first",
       SettingsPlace::kXdg,
       {{"PARROTLY_SETTINGS", "my.conf"}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}},
       "my.conf"},
      {"an empty PARROTLY_SETTINGS counts as unset",
       SettingsPlace::kXdg,
       {{"PARROTLY_SETTINGS", ""}, {"XDG_CONFIG_HOME", "/x"}},
       "/x/parrotly/parrotly.conf"},
      {"XDG_CONFIG_HOME",
       SettingsPlace::kXdg,
       {{"XDG_CONFIG_HOME", "/x/"}, {"HOME", "/h"}},
       "/x/parrotly/parrotly.conf"},
      {"a relative XDG_CONFIG_HOME is passed over",
       SettingsPlace::kXdg,
       {{"XDG_CONFIG_HOME", "conf"}, {"HOME", "/h"}},
       "/h/.config/parrotly/parrotly.conf"},
      {"HOME",
       SettingsPlace::kXdg,
       {{"XDG_CONFIG_HOME", ""}, {"HOME", "/h/"}},
       "/h/.config/parrotly/parrotly.conf"},
      {"neither", SettingsPlace::kXdg, {{"APPDATA", "C:\\A"}}, std::nullopt},
      {"APPDATA",
       SettingsPlace::kAppData,
       {{"APPDATA", "C:\\Users\\me\\AppData\\Roaming"}, {"HOME", "/h"}},
       "C:\\Users\\me\\AppData\\Roaming\\Parrotly\\parrotly.conf"},
      {"APPDATA with its backslash",
       SettingsPlace::kAppData,
       {{"APPDATA", "D:\\"}},
       "D:\\Parrotly\\parrotly.conf"},
      {"PARROTLY_SETTINGS on Windows",
       SettingsPlace::kAppData,
       {{"PARROTLY_SETTINGS", "C:\\p.conf"}, {"APPDATA", "D:\\"}},
       "C:\\p.conf"},
      {"no APPDATA", SettingsPlace::kAppData, {{"HOME", "/h"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEnvironment environment(c.place);
    environment.variables = c.variables;
    EXPECT_EQ(SettingsPath(environment), c.path);
  }
}

// One environment goes through three states in turn: no file, a file with one bad line, and the
// same file unreadable.
TEST(LoadSettings, AnOptionalFile) {
  FakeEnvironment environment;
  environment.variables["HOME"] = "/h";

  // No file: the classic settings and not a word.
  SettingsRead read = LoadSettings(environment);
  // Checked before the later loads, which read again: even a missing file costs one attempt.
  EXPECT_EQ(environment.reads, 1);
  EXPECT_FALSE(read.settings.from_file);
  EXPECT_TRUE(read.problems.empty());

  environment.files["/h/.config/parrotly/parrotly.conf"] = "width = 70\nwidht = 3\n";
  read = LoadSettings(environment);
  EXPECT_TRUE(read.settings.from_file);
  EXPECT_EQ(read.settings.reply.shape.width, 70);
  EXPECT_EQ(read.problems, (std::vector<SettingsProblem>{{"/h/.config/parrotly/parrotly.conf", 2,
                                                          "unknown setting \"widht\""}}));

  environment.unreadable["/h/.config/parrotly/parrotly.conf"] = "Permission denied";
  read = LoadSettings(environment);
  EXPECT_FALSE(read.settings.from_file);
  EXPECT_EQ(read.problems,
            (std::vector<SettingsProblem>{{"/h/.config/parrotly/parrotly.conf", 0,
                                           "Permission denied; the settings are the usual ones"}}));
}

// The same absence that is silent for a path built from HOME is a problem here, since the path
// came from PARROTLY_SETTINGS.
TEST(LoadSettings, AFileTheUserNamedIsMissed) {
  FakeEnvironment environment;
  environment.variables["PARROTLY_SETTINGS"] = "/nowhere.conf";
  const SettingsRead read = LoadSettings(environment);
  EXPECT_FALSE(read.settings.from_file);
  EXPECT_EQ(read.problems,
            (std::vector<SettingsProblem>{
                {"/nowhere.conf", 0, "no such file; the settings are the usual ones"}}));
}

}  // namespace
}  // namespace parrotly
