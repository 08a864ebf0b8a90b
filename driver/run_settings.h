#pragma once

// The user's settings as every program takes them: found and read once at
// the start, each line that could not be read told on standard error (which
// the platform holds until the terminal is given back), and the run going on
// with the rest.

#include <string_view>

#include "console/environment.h"
#include "console/standard_output.h"
#include "run/settings.h"

namespace parrotly {

// wrap_by_default: a front end, whose long lines wrap unless the file says
// cut; without a file every program keeps the classic cut, so a user who
// sets nothing sees nothing change.
ReplySettings LoadRunSettings(const Environment& environment, StandardOutput& standard_error,
                              std::string_view program, bool wrap_by_default);

// The settings a file gives, with the program's default for long lines.
ReplySettings SettingsFor(const Settings& settings, bool wrap_by_default);

}  // namespace parrotly
