#pragma once

// The user's settings as every program takes them: found and read once at
// the start, each line that could not be read told on standard error (which
// the platform holds until the terminal is given back), and the run going on
// with the rest.

#include <functional>
#include <string>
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

// The settings with their own texts (the own styles' names and header texts)
// put through a conversion: into the reply's charset, or the screen's.
ReplySettings WithStyleTexts(ReplySettings settings,
                             const std::function<std::string(std::string_view)>& convert);

}  // namespace parrotly
