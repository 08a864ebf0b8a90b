// SPDX-License-Identifier: MIT
#include "tools/reply_place.h"

#include "console/failure.h"
#include "console/string_rules.h"
#include "console/text_files.h"
#include "driver/main_sequence.h"
#include "posix/host_file_system.h"
#include "readers/configuration_reader.h"

namespace parrotly {

// Finds the host file of a reply by reading the configuration and resolving its work folder and
// reply name through a file system set on the given folder.
ReplyPlace FindReplyFile(std::string_view command_line, const std::filesystem::path& current) {
  HostFileSystem file_system("/", current);
  TextFiles files(file_system);
  try {
    const std::string config_path = ResolveConfigPath(FormConfigPath(command_line));
    ConfigNames names;
    // The inner handler covers the reading alone, so its message can name the configuration; a
    // failure in forming that path or in placing the reply reaches the outer one.
    try {
      names = ReadConfiguration(files, config_path);
      files.CloseAll();
    } catch (const Failure& failure) {
      return {std::nullopt, "cannot read the configuration " + TypedConfigPath(command_line) +
                                ": " + std::string(FailureMessage(failure.number()))};
    }
    const DosPath path = files.Resolve(JoinText(names.WorkDir, names.ReplyFile));
    return {file_system.HostPathOf(path), {}};
  } catch (const Failure& failure) {
    return {std::nullopt, "the reply file has no place on this host: " +
                              std::string(FailureMessage(failure.number()))};
  }
}

}  // namespace parrotly
