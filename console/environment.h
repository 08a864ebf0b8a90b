// SPDX-License-Identifier: MIT
#pragma once

// What a run may learn from its host beyond its files: environment variables
// and whole files named by host paths (the settings file). A back end
// implements it, a test fakes it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace parrotly {

// Where a platform keeps a user's settings by default.
enum class SettingsPlace {
  kXdg,      // $XDG_CONFIG_HOME/parrotly/parrotly.conf, else ~/.config/...
  kAppData,  // %APPDATA%\Parrotly\parrotly.conf
};

struct HostFileRead {
  enum class Status { kRead, kAbsent, kUnreadable };
  Status status = Status::kAbsent;
  std::string bytes{};
  std::string why{};  // kUnreadable: the host's reason
};

class Environment {
 public:
  virtual ~Environment() = default;
  // The variable's value; none when it is not set.
  virtual std::optional<std::string> Variable(std::string_view name) const = 0;
  // The whole file at a host path (at most kMaxHostFileBytes).
  virtual HostFileRead ReadFile(const std::string& host_path) const = 0;
  virtual SettingsPlace settings_place() const = 0;
};

// A larger settings file is refused whole.
inline constexpr std::size_t kMaxHostFileBytes = 1 << 20;

}  // namespace parrotly
