// SPDX-License-Identifier: MIT
#pragma once

// parrotly-edit's run, the editor a classic offline mail reader (OLX, SLMR)
// is set to: parrotly in the configuration's folder (so a relative WORK line
// means "beside the configuration"), then the user's editor on the reply: the
// file the reader names, else the one the program wrote, found by its own
// rules. The reply is code page 437; the editor gets it in the locale's
// charset, and what it saves goes back (--cp437: the file as it is). The
// machine is an editor step's host and a ProgramRunner, the POSIX ones or a
// test's.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/environment.h"
#include "editor/editor_step.h"

namespace parrotly::tools {

// Set for the editor that parrotly-edit starts, so that an editor setting
// that names parrotly-edit itself cannot start it again and again.
inline constexpr std::string_view kEditingVariable = "PARROTLY_EDIT_EDITING";

struct EditOptions {
  bool cp437 = false;
  std::string config = {};
  std::optional<std::string> reply = {};  // the file the reader names
};

// "[--cp437] [--] CONFIG [REPLY-FILE]"; none for anything else.
std::optional<EditOptions> ReadEditOptions(int argc, const char* const* argv);

// How the program is run on the configuration: in its folder, named there
// by its own name; a folder given is named ".\", to which the program adds
// Config.Olx.
struct ProgramCall {
  std::filesystem::path named_folder;  // the configuration's folder as named ("." for none)
  // The same made canonical, where the program runs; none when it is not
  // there: the program runs where parrotly-edit runs, on the configuration
  // as given.
  std::optional<std::filesystem::path> folder;
  std::string argument;  // its one argument
};
ProgramCall CallOn(const std::string& config);

// $PARROTLY, else parrotly on the PATH. A relative name with a slash is taken
// from current, where parrotly-edit was started, since the program runs in
// another folder.
std::string ProgramName(const Environment& environment, const std::filesystem::path& current);

struct ProgramEnd {
  int status = 0;         // its exit status; 128 + N when signal N ended it
  std::string said = {};  // what it wrote to standard error, passed on as it came
};

// Where parrotly-edit runs the program.
class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  // Where parrotly-edit was started; empty when that cannot be known.
  virtual std::filesystem::path CurrentFolder() const = 0;
  // The program with its one argument, in folder (none: where parrotly-edit
  // runs), its standard error passed on and kept, the terminal's interrupt
  // and quit left to it. Told when it cannot be run (127) or the folder
  // cannot be entered (126).
  virtual ProgramEnd Run(const std::string& program,
                         const std::optional<std::filesystem::path>& folder,
                         const std::string& argument, const editor::Tell& tell) = 0;
};

// fork and exec, standard error through a pipe.
std::unique_ptr<ProgramRunner> PosixProgramRunner();

// The whole run; codeset: the locale's, which the editor gets the reply in
// unless options.cp437. The exit status: the editor's; 1 when no reply was
// written or none can be found; the program's when it did not end with 0.
int RunParrotlyEdit(const EditOptions& options, const std::string& codeset, editor::StepHost& host,
                    ProgramRunner& programs);

}  // namespace parrotly::tools
