// SPDX-License-Identifier: MIT
#include "about/program_flags.h"

#include <array>
#include <cstdio>
#include <utility>

namespace parrotly {

namespace {

// /? is the DOS way of asking, -? and -h the Unix ones.
constexpr std::array<std::pair<std::string_view, ProgramFlag>, 5> kFlags{{
    {"--help", ProgramFlag::kHelp},
    {"-h", ProgramFlag::kHelp},
    {"-?", ProgramFlag::kHelp},
    {"/?", ProgramFlag::kHelp},
    {"--version", ProgramFlag::kVersion},
}};

// Written by hand apart from kFlags, so a spelling added to that table must be added here too for
// --help to show it.
constexpr std::string_view kFlagLines =
    "  --help, -h, -?, /?  show this text\n"
    "  --version           show the program's version\n";

}  // namespace

std::optional<ProgramFlag> ProgramFlagOf(std::string_view argument) {
  for (const auto& [text, flag] : kFlags) {
    // The whole argument must match, case included: "--Help" and "--help=1" both fall through to
    // no flag.
    if (argument == text) return flag;
  }
  return std::nullopt;
}

std::string_view ParrotlyVersion() {
  return PARROTLY_VERSION;
}

std::string FlagAnswer(ProgramFlag flag, const ProgramAbout& about) {
  if (flag == ProgramFlag::kHelp) {
    std::string text(about.usage);
    // The usage comes without a line end, so the first newline ends it and the second makes the
    // empty line.
    text += "\n\n";
    text += about.description;
    text += '\n';
    text += kFlagLines;
    return text;
  }
  // Reached for any flag but kHelp, so a new enumerator would print the version until it gets its
  // own branch.
  std::string line(about.name);
  line += ' ';
  line += ParrotlyVersion();
  line += '\n';
  return line;
}

std::optional<int> AnswerProgramFlag(std::string_view argument, const ProgramAbout& about) {
  const std::optional<ProgramFlag> flag = ProgramFlagOf(argument);
  if (!flag) return std::nullopt;
  const std::string text = FlagAnswer(*flag, about);
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // fwrite may only fill the buffer, so a full disk can show up first at the flush.
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}

std::optional<int> AnswerProgramFlag(int argc, char** argv, const ProgramAbout& about) {
  if (argc != 2) return std::nullopt;
  return AnswerProgramFlag(argv[1], about);
}

}  // namespace parrotly
