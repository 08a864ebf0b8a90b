// SPDX-License-Identifier: MIT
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
#include "readers/settings_reader.h"
#include "run/settings.h"

namespace parrotly {

// wrap_by_default: a front end, whose long lines wrap unless the file says
// cut; without a file every program keeps the classic cut, so a user who
// sets nothing sees nothing change. reply: the charset of the program's
// replies, which the own styles' names and texts are put into from the
// file's UTF-8, each character it lacks told as a problem.
ReplySettings LoadRunSettings(const Environment& environment, StandardOutput& standard_error,
                              std::string_view program, bool wrap_by_default,
                              const TextTarget& reply);

// The settings a file gives, with the program's default for long lines.
ReplySettings SettingsFor(const Settings& settings, bool wrap_by_default);

// The settings with their own texts (the own styles' names and header texts)
// put through a conversion: from the reply's charset into the screen's, which
// is charset.
ReplySettings WithStyleTexts(ReplySettings settings,
                             const std::function<std::string(std::string_view)>& convert,
                             TextCharset charset);

}  // namespace parrotly
