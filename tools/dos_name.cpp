// SPDX-License-Identifier: MIT
#include "tools/dos_name.h"

#include <system_error>

#include "posix/host_file_system.h"

namespace parrotly {

// Finds a host directory's DOS path by starting a HostFileSystem in it and reading back the first
// drive's current directory. The result carries either the name or a problem, never both.
DosName DosNameOf(const std::filesystem::path& directory) {
  std::error_code error;
  if (!std::filesystem::is_directory(directory, error)) {
    return {.name = std::nullopt,
            .problem = directory.string() + (std::filesystem::exists(directory, error)
                                                 ? " is not a directory"
                                                 : " does not exist")};
  }
  const HostFileSystem file_system("/", std::filesystem::absolute(directory));
  const auto& parts = file_system.Drives().front().current_directory;
  if (!parts) return {.name = std::nullopt, .problem = directory.string() + " has no DOS name"};
  std::string name = "C:";
  for (const std::string& part : *parts) name += "\\" + part;
  // Parts A and B have already given C:\A\B; with no parts the loop adds nothing, and a bare C:
  // would mean the drive's current directory, not its root.
  if (parts->empty()) name += "\\";
  return {.name = name, .problem = {}};
}

}  // namespace parrotly
