// SPDX-License-Identifier: MIT
// parrotly-where: tells scripts what the program knows about names on this
// host, from the program's own code, so that no script spells the rules out
// again.
//
//   parrotly-where reply CONFIG   the host file the reply goes to when
//                                 "parrotly CONFIG" runs in this directory
//                                 (an existing file in any case, or the
//                                 lower-case name of a new one)
//   parrotly-where dos-name DIR   the DOS name of host directory DIR, which
//                                 the program can only run in when it has one
//                                 (an existing directory)
//
// Prints one line on standard output and exits 0; otherwise prints why on
// standard error and exits 1 (2 for a usage error).

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "about/program_flags.h"
#include "console/visible_text.h"
#include "tools/dos_name.h"
#include "tools/reply_place.h"

namespace {

using namespace parrotly;

constexpr ProgramAbout kAbout{
    .name = "parrotly-where",
    .usage = "usage: parrotly-where reply CONFIG | parrotly-where dos-name DIR",
    .description =
        "Tells scripts what Parrotly knows about names on this host:\n"
        "  reply CONFIG        the host file the reply goes to when parrotly CONFIG\n"
        "                      runs in this directory\n"
        "  dos-name DIR        the DOS name of the directory DIR (Parrotly runs only\n"
        "                      in a directory that has one)\n"
        "Prints one line and exits 0; else says why on standard error and exits 1.\n",
};

// Why the answer cannot be given, on standard error: the names in it come
// from the configuration and the command line, so their control bytes are
// shown, not sent to the terminal.
void Tell(const std::string& line) {
  std::cerr << MessageLine("parrotly-where", line);
}

std::filesystem::path CurrentDirectory() {
  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  return error ? std::filesystem::path("/") : current;
}

int Reply(std::string_view command_line) {
  const ReplyPlace place = FindReplyFile(command_line, CurrentDirectory());
  if (!place.path) {
    Tell(place.problem);
    return 1;
  }
  std::cout << place.path->string() << "\n";
  return 0;
}

int SayDosName(const std::filesystem::path& directory) {
  const DosName answer = DosNameOf(directory);
  if (!answer.name) {
    Tell(answer.problem);
    return 1;
  }
  std::cout << *answer.name << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> code = AnswerProgramFlag(argc, argv, kAbout)) return *code;
  const std::string_view what = argc == 3 ? argv[1] : "";
  if (what == "reply") return Reply(argv[2]);
  if (what == "dos-name") return SayDosName(argv[2]);
  std::cerr << kAbout.usage << "\n";
  return 2;
}
