// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

#include "console/text_files.h"
#include "run/run_values.h"

namespace parrotly {

// The four lines of work_dir + "Header.Dat", read on channel 1; fewer than
// four is a failure.
Header ReadHeader(TextFiles& files, std::string_view work_dir);

// The first kMaxMessageLines lines of WorkDir + QuotedFile, read on channel 2.
// Reloading the message after a declined preview is this again.
MessageLines LoadMessage(TextFiles& files, const ConfigNames& names);

}  // namespace parrotly
