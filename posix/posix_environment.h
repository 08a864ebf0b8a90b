// SPDX-License-Identifier: MIT
#pragma once

#include "console/environment.h"

namespace parrotly {

// The process's environment and host files on POSIX; settings in the XDG
// place.
class PosixEnvironment : public Environment {
 public:
  std::optional<std::string> Variable(std::string_view name) const override;
  HostFileRead ReadFile(const std::string& host_path) const override;
  SettingsPlace settings_place() const override { return SettingsPlace::kXdg; }
};

}  // namespace parrotly
