// SPDX-License-Identifier: MIT
#pragma once

#include "console/environment.h"

namespace parrotly {

// The process's environment and host files on Windows, names in UTF-8;
// settings in %APPDATA%.
class WindowsEnvironment : public Environment {
 public:
  std::optional<std::string> Variable(std::string_view name) const override;
  HostFileRead ReadFile(const std::string& host_path) const override;
  SettingsPlace settings_place() const override { return SettingsPlace::kAppData; }
};

}  // namespace parrotly
