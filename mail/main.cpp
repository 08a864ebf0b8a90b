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

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "about/program_flags.h"
#include "console/cp437.h"
#include "console/failure.h"
#include "console/visible_text.h"
#include "driver/run_settings.h"
#include "editor/editor_round.h"
#include "mail/compose.h"
#include "mail/reply_file.h"
#include "mail/reply_menu.h"
#include "posix/iconv_converter.h"
#include "posix/locale_charset.h"
#include "posix/posix_environment.h"
#include "posix/posix_io.h"
#include "posix/posix_platform.h"
#include "posix/terminal_guard.h"
#include "quoting/style_screen.h"

namespace {

using namespace parrotly;
using namespace parrotly::mail;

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
// Set for the editor that parrotly-mail starts, so that an editor setting
// that names parrotly-mail itself cannot start it again and again.
constexpr const char* kEditingVariable = "PARROTLY_MAIL_EDITING";

// File names and the marker's text come from outside: their control bytes
// are shown, not sent to the terminal.
void Tell(const std::string& line) {
  WriteAll(STDERR_FILENO, MessageLine("parrotly-mail", line));
}

// How the locale's charset writes the reply: UTF-8, or one byte a character
// with the box characters where the charset has them all. It holds the box's
// bytes in that charset, so it stays where it was made.
class LocaleText {
 public:
  explicit LocaleText(const std::string& codeset) {
    if (codeset == "UTF-8") {
      charset_ = kUtf8Charset;
      return;
    }
    charset_ = ReplyCharset{.utf8 = false, .box = std::nullopt};
    const BoxGlyphs& utf8 = kUtf8DoubleLineBox;
    const std::array<std::string_view, 8> glyphs = {
        utf8.top_left,   utf8.top_right, utf8.bottom_left, utf8.bottom_right,
        utf8.horizontal, utf8.vertical,  utf8.join_left,   utf8.join_right};
    IconvConverter converter("UTF-8", codeset);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      std::string_view in = glyphs[i];
      if (!converter.ok() || converter.Run(in, bytes_[i]) != 0 || bytes_[i].empty()) return;
    }
    charset_.box = BoxGlyphs{bytes_[0], bytes_[1], bytes_[2], bytes_[3],
                             bytes_[4], bytes_[5], bytes_[6], bytes_[7]};
  }
  LocaleText(const LocaleText&) = delete;
  LocaleText& operator=(const LocaleText&) = delete;

  const ReplyCharset& charset() const { return charset_; }

 private:
  std::array<std::string, 8> bytes_;
  ReplyCharset charset_;
};

// A text of the locale's charset in UTF-8, for the screen, through the
// converter from that charset; what does not convert shows as '?'.
std::string ToUtf8(std::string_view text, IconvConverter& converter) {
  std::string out;
  while (!text.empty()) {
    if (converter.ok() && converter.Run(text, out) == 0) break;
    out += '?';
    text.remove_prefix(1);
  }
  return out;
}

// The locale's charset as the settings' own texts are put into it: UTF-8 as
// it is, another through the converter into it, a character at a time.
TextTarget TargetOf(const std::string& codeset, IconvConverter& to_locale) {
  if (codeset == "UTF-8") return {};
  TextCharset charset = TextCharset::kOtherBytes;
  if (codeset == "ISO-8859-1") charset = TextCharset::kLatin1;
  if (codeset == "IBM437" || codeset == "CP437") charset = TextCharset::kCp437;
  return {.charset = charset,
          .name = codeset,
          .encode = [&to_locale](char32_t c) -> std::optional<std::string> {
            std::string utf8;
            AppendUtf8(utf8, c);
            std::string_view in = utf8;
            std::string out;
            if (!to_locale.ok() || to_locale.Run(in, out) != 0 || out.empty()) return std::nullopt;
            return out;
          }};
}

// The style picked. A stop at the menu (SIGTERM, SIGHUP, SIGQUIT) ends the
// run once the terminal is back, as it does while the editor runs: the file
// as the reader wrote it, and no editor on a terminal that may have gone.
std::optional<ReplyStyle> MenuOnTerminal(const ShownReply& shown, const ReplySettings& settings) {
  int stop = 0;
  std::optional<ReplyStyle> style;
  {
    // In the alternate screen, as the readers are: their screen comes back
    // afterwards and while the job is stopped.
    PosixPlatform platform(
        PosixPlatform::Options{.alternate_screen = true, .program = "parrotly-mail"});
    style = PickStyle(platform.display(), platform.keyboard(), shown.header, shown.lines, shown.box,
                      &shown.window_rows, settings);
    stop = platform.stop_signal();
  }
  if (stop != 0) EndBySignal(stop);
  return style;
}

// The editor on the file as it is.
int Edit(const std::string& path, const std::string& editor = editor::EditorCommand()) {
  return editor::RunEditor(path, editor, kEditingVariable, Tell).editor_status;
}

int Run(const std::string& path) {
  if (std::getenv(kEditingVariable) != nullptr) {
    // Started as the editor of parrotly-mail: the outer run does the rest.
    Tell("$VISUAL or $EDITOR names parrotly-mail itself; vi opens the file");
    return Edit(path, "vi");
  }
  struct stat original {};
  if (::stat(path.c_str(), &original) != 0 || !S_ISREG(original.st_mode)) {
    return Edit(path);  // a new file, or none the menu can take
  }
  if (static_cast<std::size_t>(original.st_size) > editor::kMaxReplyBytes) {
    Tell(path + " is larger than " + editor::kMaxReplySize + "; it is opened as it is");
    return Edit(path);
  }
  int error = 0;
  const std::optional<std::string> bytes = editor::ReadWholeFile(path, error);
  if (!bytes) {
    Tell("cannot read " + path + ": " + std::strerror(error) + "; it is opened as it is");
    return Edit(path);
  }
  const ReplyParse parse = ParseReplyFile(*bytes);
  if (parse.status == ReplyParse::Status::kMalformed) {
    Tell(path + ": " + parse.problem + "; it is opened as it is");
  }
  if (parse.status != ReplyParse::Status::kMarked) return Edit(path);

  const std::string codeset = LocaleCodeset();
  const LocaleText text(codeset);
  // The settings file is UTF-8, the reply in the locale's charset; what the
  // file could not give is told once the menu has given the terminal back.
  DescriptorOutput standard_error(STDERR_FILENO);
  DeferredOutput settings_problems(standard_error);
  IconvConverter to_locale("UTF-8", codeset);
  const ReplySettings settings = LoadRunSettings(
      PosixEnvironment(), settings_problems, "parrotly-mail", true, TargetOf(codeset, to_locale));
  // One converter for every field and line shown, where the locale needs
  // one.
  std::optional<IconvConverter> from_locale;
  if (codeset != "UTF-8") from_locale.emplace(codeset, "UTF-8");
  const auto to_utf8 = [&](std::string_view s) {
    return from_locale ? ToUtf8(s, *from_locale) : std::string(s);
  };
  std::optional<ReplyStyle> style;
  try {
    style =
        MenuOnTerminal(ShownOnScreen(parse.file, parse.names, text.charset(), to_utf8, settings),
                       WithStyleTexts(
                           settings, [&](std::string_view s) { return ScreenText(to_utf8(s)); },
                           TextCharset::kCp437));
  } catch (const Failure& failure) {
    Tell(std::string("the menu failed: ") + failure.what() +
         "; the attribution is the ordinary one");
  }
  settings_problems.Flush();
  // The reply is written as it is made, never held whole. The reader tells
  // a written reply from one left alone by the file's time: the round gives
  // it the reader's time back when the editor did not save.
  const auto make_reply = [&](const editor::BytePut& put) {
    LineSink sink(put, text.charset().utf8, parse.file.line_end);
    WriteReplyFile(sink, style, parse.file, parse.names, text.charset(), settings);
  };
  return editor::EditorRound(editor::Round{.path = path,
                                           .original = original,
                                           .on_disk = *bytes,
                                           .new_text = {},
                                           .make_text = make_reply,
                                           .charset = std::nullopt,
                                           .save_sign = editor::SaveSign::kTimeChanged,
                                           .editing_variable = kEditingVariable},
                             Tell)
      .editor_status;
}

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
  return Run(argv[1]);
}
