// SPDX-License-Identifier: MIT
// parrotly-mail: Parrotly as the editor of NeoMutt, Mutt, alpine, aerc, slrn and tin.
//
// The reader runs `parrotly-mail FILE` with FILE its reply. When the marker
// block that the reader's attribution setting writes stands at the start or
// after the header block, the classic menus run on the terminal's alternate
// screen and the style's header takes the marker's place above the quote.
// Left without a style, the marker becomes an ordinary attribution. Then the
// user's own editor opens the file. Whatever goes wrong, the editor still
// opens and no text is lost.

#include <unistd.h>

#include <csignal>
#include <memory>
#include <optional>
#include <string>

#include "about/program_flags.h"
#include "editor/editor_step.h"
#include "mail/front_end.h"
#include "posix/locale_charset.h"
#include "posix/posix_io.h"

namespace {

using namespace parrotly;

constexpr ProgramAbout kAbout{
    .name = "parrotly-mail",
    .usage = "usage: parrotly-mail FILE",
    .description =
        "The editor of NeoMutt, Mutt, alpine, aerc, slrn or tin (their editor\n"
        "setting). When FILE holds the marker block that the reader's attribution\n"
        "setting writes, at its start or after its header block, Parrotly's menu\n"
        "of quoting styles comes up and the chosen header takes the marker's place\n"
        "above the quoted lines. Then $VISUAL, else $EDITOR, else vi opens FILE.\n"
        "The manual page parrotly-mail(1) has every rule and each reader's lines.\n",
};

}  // namespace

int main(int argc, char** argv) {
  // Under a file-size limit a write fails as on a full disk, instead of
  // ending the run before the editor opens.
  std::signal(SIGXFSZ, SIG_IGN);
  if (const std::optional<int> code = AnswerProgramFlag(argc, argv, kAbout)) return *code;
  if (argc != 2) {
    WriteAll(STDERR_FILENO, std::string(kAbout.usage) + "\n");
    return 2;
  }
  mail::MailFrontEnd front_end(LocaleCodeset());
  const std::unique_ptr<editor::StepHost> host = editor::PosixHost();
  return editor::RunEditorStep(argv[1], front_end, *host);
}
