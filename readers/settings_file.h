// SPDX-License-Identifier: MIT
#pragma once

// Finding and reading the user's settings file. The file is optional: when
// there is none the settings are the classic program's and nothing is said.

#include <optional>
#include <string>

#include "console/environment.h"
#include "readers/settings_reader.h"

namespace parrotly {

// The file $PARROTLY_SETTINGS names; else, by the platform's place,
// $XDG_CONFIG_HOME/parrotly/parrotly.conf (else $HOME/.config/parrotly/
// parrotly.conf) or %APPDATA%\Parrotly\parrotly.conf. Empty variables count
// as unset, and a relative XDG_CONFIG_HOME is passed over, as the XDG rules
// say. None when no variable leads anywhere.
std::optional<std::string> SettingsPath(const Environment& environment);

// The settings from the file, or the classic ones when there is no file. A
// file that is there but cannot be read is one problem (line 0); so is a file
// that $PARROTLY_SETTINGS names and that does not exist. target: the
// charset the own styles' texts are put into (ReadSettings).
SettingsRead LoadSettings(const Environment& environment, const TextTarget& target = {});

}  // namespace parrotly
