// SPDX-License-Identifier: MIT
#pragma once

// The DOS name of a host directory, for scripts (parrotly-where dos-name):
// the program runs only in a directory that has one.

#include <filesystem>
#include <optional>
#include <string>

namespace parrotly {

struct DosName {
  std::optional<std::string> name;  // "C:\PARROT\WORK", the root as "C:\"
  std::string problem;              // else why not, as a line says it
};

// A name is given only for a directory that is there: one spelt for a path
// that is not would send a script on to nowhere.
DosName DosNameOf(const std::filesystem::path& directory);

}  // namespace parrotly
