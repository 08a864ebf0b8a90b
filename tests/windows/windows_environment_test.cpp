// SPDX-License-Identifier: MIT
#include "windows/windows_environment.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "readers/settings_file.h"
#include "tests/support/temp_dir.h"

namespace parrotly {
namespace {

// The settings file in %APPDATA%\Parrotly, read through the system's own
// calls, with names beyond code page 437.
TEST(WindowsEnvironment, FindsAndReadsTheSettingsFile) {
  testing::TempDir dir;
  const std::wstring app_data = (dir.path() / L"App\u00e9Data").wstring();
  ASSERT_TRUE(::CreateDirectoryW(app_data.c_str(), nullptr));
  ASSERT_TRUE(::SetEnvironmentVariableW(L"APPDATA", app_data.c_str()));
  ASSERT_TRUE(::SetEnvironmentVariableW(L"PARROTLY_SETTINGS", nullptr));

  const WindowsEnvironment environment;
  ASSERT_TRUE(environment.Variable("APPDATA").has_value());
  EXPECT_FALSE(environment.Variable("PARROTLY_SETTINGS").has_value());
  const std::string path = *SettingsPath(environment);
  EXPECT_TRUE(
      path.ends_with("App\xc3\xa9"
                     "Data\\Parrotly\\parrotly.conf"))
      << path;

  // Not there yet: the usual settings, and not a word.
  SettingsRead read = LoadSettings(environment);
  EXPECT_FALSE(read.settings.from_file);
  EXPECT_TRUE(read.problems.empty());

  ASSERT_TRUE(::CreateDirectoryW((app_data + L"\\Parrotly").c_str(), nullptr));
  dir.Write(std::filesystem::path(app_data) / L"Parrotly" / L"parrotly.conf",
            "width = 60\r\nbad line\r\n");
  read = LoadSettings(environment);
  EXPECT_TRUE(read.settings.from_file);
  EXPECT_EQ(read.settings.reply.shape.width, 60);
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_EQ(read.problems[0].line, 2);

  // A folder of that name cannot be read as the file.
  const HostFileRead folder =
      environment.ReadFile(path.substr(0, path.size() - std::string("\\parrotly.conf").size()));
  EXPECT_EQ(folder.status, HostFileRead::Status::kUnreadable);
  EXPECT_FALSE(folder.why.empty());
  ::SetEnvironmentVariableW(L"APPDATA", nullptr);
}

}  // namespace
}  // namespace parrotly
