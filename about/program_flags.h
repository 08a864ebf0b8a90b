// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parrotly {

// What a program says of itself when asked with a flag; each program keeps
// its own as a constant beside its main.
// --help prints the usage, an empty line, the description and the flags.
struct ProgramAbout {
  std::string_view name;         // as --version names it
  std::string_view usage;        // "usage: ...", one line without its end
  std::string_view description;  // lines, each with its end
};

enum class ProgramFlag { kHelp, kVersion };

// The flag an argument is: exactly --help, -h, -?, /? or --version. Anything
// else is none: the program's own argument, as before.
std::optional<ProgramFlag> ProgramFlagOf(std::string_view argument);

// The version of every program of this build.
std::string_view ParrotlyVersion();

// What the flag prints on standard output.
std::string FlagAnswer(ProgramFlag flag, const ProgramAbout& about);

// For a program's main, before it touches the terminal: when argument is a
// flag, prints its answer on standard output and gives the exit code (0, or
// 1 when standard output could not take it); nothing when it is no flag.
std::optional<int> AnswerProgramFlag(std::string_view argument, const ProgramAbout& about);

// The same for a program of POSIX arguments: a flag is the only argument.
std::optional<int> AnswerProgramFlag(int argc, char** argv, const ProgramAbout& about);

}  // namespace parrotly
