// SPDX-License-Identifier: MIT
#pragma once

// An environment for in-process runs: variables and host files in maps.

#include <map>
#include <string>

#include "console/environment.h"

namespace parrotly::testing {

// Answers questions about variables and host files from public maps that a test fills in. The maps
// are looked up at each call, so a change shows at the next one.
class FakeEnvironment : public Environment {
 public:
  explicit FakeEnvironment(SettingsPlace place = SettingsPlace::kXdg) : place_(place) {}

  std::optional<std::string> Variable(std::string_view name) const override {
    const auto it = variables.find(std::string(name));
    if (it == variables.end()) return std::nullopt;
    return it->second;
  }
  HostFileRead ReadFile(const std::string& host_path) const override {
    // Counts reads that fail as well; mutable because ReadFile is const.
    ++reads;
    // Asked before files, so a path in both maps is unreadable.
    if (const auto it = unreadable.find(host_path); it != unreadable.end()) {
      return {HostFileRead::Status::kUnreadable, {}, it->second};
    }
    const auto it = files.find(host_path);
    if (it == files.end()) return {};
    return {HostFileRead::Status::kRead, it->second, {}};
  }
  SettingsPlace settings_place() const override { return place_; }

  std::map<std::string, std::string> variables;
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> unreadable;  // path: the host's reason
  mutable int reads = 0;

 private:
  SettingsPlace place_;
};

}  // namespace parrotly::testing
