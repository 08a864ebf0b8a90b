// SPDX-License-Identifier: MIT
#pragma once

// Where the reply of "parrotly CONFIG" goes on this host, found by the
// program's own rules, for the helpers that need it (parrotly-where,
// parrotly-edit).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace parrotly {

struct ReplyPlace {
  std::optional<std::filesystem::path> path;  // an existing file in any case,
                                              // or the name of a new one
  std::string problem;                        // else why not, as a line says it
};

// The reply file when "parrotly" runs in current with the command-line text.
ReplyPlace FindReplyFile(std::string_view command_line, const std::filesystem::path& current);

}  // namespace parrotly
