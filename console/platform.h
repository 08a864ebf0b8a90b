// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "console/environment.h"
#include "console/file_system.h"
#include "console/standard_output.h"
#include "console/text_screen.h"

namespace parrotly {

// The devices of one run, as a back end sets them up: the screen's display,
// the keyboard, the file system (drive C:) and the process's standard output.
// The back end is chosen at build time (posix/, windows/); it restores the
// terminal when the platform goes.
class Platform {
 public:
  virtual ~Platform() = default;
  virtual Display& display() = 0;
  virtual Keyboard& keyboard() = 0;
  virtual FileSystem& file_system() = 0;
  // Standard output when it is not the screen; null when it is, and the
  // program's output then lands in the screen model.
  virtual StandardOutput* redirected_output() = 0;
  // Standard error; what goes there is shown once the terminal is given back.
  virtual StandardOutput& standard_error() = 0;
  // Both standard input and standard output are the console.
  virtual bool console_in_and_out() const = 0;
  // The environment variables and the settings file's place.
  virtual const Environment& environment() const = 0;
};

// Set up by the back end linked into the program.
std::unique_ptr<Platform> OpenPlatform();

// The command-line text after the program name, as the back end's system
// hands it over: argv joined by spaces on POSIX, the raw command line on
// Windows (so quoting and spaces come through as a batch file gives them).
std::string CommandLineText(int argc, char** argv);

// The command line's one argument, where a flag such as --help would stand:
// argv[1] when it is the only one on POSIX; on Windows the command tail
// without the blanks around it. Empty when there is none (or, on POSIX, more
// than one).
std::string SoleArgument(int argc, char** argv);

}  // namespace parrotly
