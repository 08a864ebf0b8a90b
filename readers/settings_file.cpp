// SPDX-License-Identifier: MIT
#include "readers/settings_file.h"

namespace parrotly {

namespace {

// Finds the user's settings file from environment variables and reads it into settings plus a list
// of problems. SettingsPath picks the path, LoadSettings reads the file there and hands its bytes
// to ReadSettings. A missing or unreadable file does not stop the run: it gives default settings,
// with at most one problem to show.
constexpr std::string_view kNamingVariable = "PARROTLY_SETTINGS";

// The variable's value; empty when it is unset or empty.
std::string Value(const Environment& environment, std::string_view name) {
  return environment.Variable(name).value_or(std::string());
}

// The path must not be empty, since its last character is looked at; the callers test for that
// first.
std::string WithSeparator(std::string path, char separator) {
  if (path.back() != '\\' && path.back() != '/') path += separator;
  return path;
}

}  // namespace

std::optional<std::string> SettingsPath(const Environment& environment) {
  const std::string named = Value(environment, kNamingVariable);
  if (!named.empty()) return named;
  if (environment.settings_place() == SettingsPlace::kAppData) {
    const std::string app_data = Value(environment, "APPDATA");
    if (app_data.empty()) return std::nullopt;
    return WithSeparator(app_data, '\\') + "Parrotly\\parrotly.conf";
  }
  std::string base = Value(environment, "XDG_CONFIG_HOME");
  // The empty test comes first because front() needs a character.
  if (base.empty() || base.front() != '/') {
    const std::string home = Value(environment, "HOME");
    if (home.empty()) return std::nullopt;
    base = WithSeparator(home, '/') + ".config";
  }
  return WithSeparator(base, '/') + "parrotly/parrotly.conf";
}

SettingsRead LoadSettings(const Environment& environment, const TextTarget& target) {
  const std::optional<std::string> path = SettingsPath(environment);
  if (!path) return {};
  const HostFileRead file = environment.ReadFile(*path);
  switch (file.status) {
    case HostFileRead::Status::kRead:
      return ReadSettings(file.bytes, *path, target);
    case HostFileRead::Status::kAbsent: {
      // A file absent from a default place is normal, so it gives no problem.
      SettingsRead none;
      // Only a file the user named is missed.
      if (!Value(environment, kNamingVariable).empty()) {
        none.problems.push_back({*path, 0, "no such file; the settings are the usual ones"});
      }
      return none;
    }
    case HostFileRead::Status::kUnreadable:
      break;
  }
  SettingsRead unread;
  unread.problems.push_back({*path, 0, file.why + "; the settings are the usual ones"});
  return unread;
}

}  // namespace parrotly
