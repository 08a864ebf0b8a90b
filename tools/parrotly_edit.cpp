// SPDX-License-Identifier: MIT
// parrotly-edit: the editor a classic offline mail reader (OLX, SLMR) is set
// to on Linux, in place of the EDIT.BAT of its DOS days.
//
//   parrotly-edit [--cp437] CONFIG [REPLY-FILE]
//
// It runs parrotly in CONFIG's directory, then the user's editor on the
// reply, in the locale's charset (tools/edit_run); this file wires the
// POSIX machine to it.

#include <unistd.h>

#include <csignal>
#include <memory>
#include <optional>
#include <string>

#include "about/program_flags.h"
#include "editor/editor_step.h"
#include "posix/locale_charset.h"
#include "posix/posix_io.h"
#include "tools/edit_run.h"

namespace {

using namespace parrotly;

constexpr ProgramAbout kAbout{
    .name = "parrotly-edit",
    .usage = "usage: parrotly-edit [--cp437] CONFIG [REPLY-FILE]",
    .description =
        "The editor of an offline mail reader such as OLX (its editor setting).\n"
        "Runs parrotly in the directory of CONFIG (the reader's Config.Olx, a\n"
        "custom configuration, or the directory that holds Config.Olx), then\n"
        "$VISUAL, else $EDITOR, else vi on the reply: REPLY-FILE when the reader\n"
        "names it, else the file Parrotly wrote. The editor gets the reply in the\n"
        "locale's charset and what it saves goes back in code page 437; with\n"
        "--cp437 it gets the file in code page 437, as it is. $PARROTLY names the\n"
        "program when it is not parrotly on the PATH.\n"
        "The manual page parrotly-edit(1) has every rule.\n",
};

}  // namespace

int main(int argc, char** argv) {
  // A closed standard error must not end the run before the editor; a
  // file-size limit is a failed write, as in the other programs.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  if (const std::optional<int> code = AnswerProgramFlag(argc, argv, kAbout)) return *code;
  const std::optional<tools::EditOptions> options = tools::ReadEditOptions(argc, argv);
  if (!options) {
    WriteAll(STDERR_FILENO, std::string(kAbout.usage) + "\n");
    return 2;
  }
  const std::unique_ptr<editor::StepHost> host = editor::PosixHost();
  const std::unique_ptr<tools::ProgramRunner> programs = tools::PosixProgramRunner();
  return tools::RunParrotlyEdit(*options, LocaleCodeset(), *host, *programs);
}
