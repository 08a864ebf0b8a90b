// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "console/text_files.h"
#include "run/run_values.h"

namespace parrotly {

// ConfigPath as the configuration reader opens it: "Config.Olx" appended when
// it ends in a backslash or a slash.
std::string ResolveConfigPath(std::string_view config_path);

// Scans the configuration file on channel 1 for WORK, QUOTEDFILE and
// REPLYFILE. Leaves channel 1 open at the end of the file.
ConfigNames ReadConfiguration(TextFiles& files, std::string_view path);

}  // namespace parrotly
