// SPDX-License-Identifier: MIT
// parrotly-mm: Parrotly as MultiMail's editor.
//
// MultiMail runs `parrotly-mm FILE` with FILE its reply text. When the file
// starts with the marker header, the classic menus run on the terminal (in its
// alternate screen) and the chosen header goes above the quoted lines. Then
// the user's own editor opens the file, in the locale's charset, and what it
// saves goes back in MultiMail's charset. Whatever goes wrong, the editor
// still opens and the user's text stays.

#include <unistd.h>

#include <csignal>
#include <memory>
#include <optional>
#include <string>

#include "about/program_flags.h"
#include "editor/editor_step.h"
#include "multimail/command_line.h"
#include "multimail/front_end.h"
#include "posix/locale_charset.h"
#include "posix/posix_io.h"

namespace {

using namespace parrotly;

constexpr ProgramAbout kAbout{
    .name = "parrotly-mm",
    .usage = "usage: parrotly-mm [--charset CP437|Latin-1] FILE",
    .description =
        "MultiMail's editor (editor: parrotly-mm in .mmailrc). When FILE starts\n"
        "with the marker header that the .mmailrc lines QuoteHead and InetQuote\n"
        "write, Parrotly's menu of quoting styles comes up and the chosen header\n"
        "goes above the quoted lines. Then $VISUAL, else $EDITOR, else vi opens\n"
        "FILE. --charset names MultiMail's console charset; without it the\n"
        "Charset: line of .mmailrc tells, else it is Latin-1.\n"
        "The manual page parrotly-mm(1) has every rule.\n",
};

}  // namespace

int main(int argc, char** argv) {
  // Under a file-size limit a write fails as on a full disk, instead of
  // ending the run before the editor opens.
  std::signal(SIGXFSZ, SIG_IGN);
  if (const std::optional<int> code = AnswerProgramFlag(argc, argv, kAbout)) return *code;
  const std::optional<multimail::Options> options = multimail::ReadOptions(argc, argv);
  if (!options) {
    WriteAll(STDERR_FILENO, std::string(kAbout.usage) + "\n");
    return 2;
  }
  const std::unique_ptr<editor::StepHost> host = editor::PosixHost();
  multimail::MultiMailFrontEnd front_end(multimail::FindCharset(*options, host->environment()),
                                         options->charset.value_or(""), LocaleCodeset());
  return editor::RunEditorStep(options->file, front_end, *host);
}
