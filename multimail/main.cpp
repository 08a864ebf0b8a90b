// SPDX-License-Identifier: MIT
// parrotly-mm: Parrotly as MultiMail's editor.
//
// MultiMail runs `parrotly-mm FILE` with FILE its reply text. When the file
// starts with the marker header, the classic menus run on the terminal (in its
// alternate screen) and the chosen header goes above the quoted lines. Then
// the user's own editor opens the file, in the locale's charset, and what it
// saves goes back in MultiMail's charset. Whatever goes wrong, the editor
// still opens and the user's text stays.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "about/program_flags.h"
#include "console/cp437.h"
#include "console/failure.h"
#include "console/standard_output.h"
#include "console/text_lines.h"
#include "console/visible_text.h"
#include "driver/run_settings.h"
#include "editor/editor_round.h"
#include "multimail/charset.h"
#include "multimail/marker_header.h"
#include "multimail/reply_menu.h"
#include "posix/locale_charset.h"
#include "posix/posix_environment.h"
#include "posix/posix_io.h"
#include "posix/posix_platform.h"
#include "posix/terminal_guard.h"

namespace {

using namespace parrotly;
using namespace parrotly::multimail;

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
// Set for the editor that parrotly-mm starts, so that an editor setting that
// names parrotly-mm itself cannot start it again and again.
constexpr const char* kEditingVariable = "PARROTLY_MM_EDITING";

// File names, charset names and editor settings come from outside: their
// control bytes are shown, not sent to the terminal.
void Tell(const std::string& line) {
  WriteAll(STDERR_FILENO, MessageLine("parrotly-mm", line));
}

std::string ErrorText(int error) {
  return std::strerror(error);
}

struct Options {
  std::string file;
  std::optional<std::string> charset;
};

std::optional<Options> ReadOptions(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "--charset" && i + 1 < argc) {
      options.charset = argv[++i];
    } else if (arg.starts_with("--charset=")) {
      options.charset = std::string(arg.substr(10));
    } else if (arg.starts_with("--")) {
      return std::nullopt;
    } else {
      break;
    }
  }
  if (i + 1 != argc) return std::nullopt;
  options.file = argv[i];
  return options;
}

// MultiMail's charset: the setting on the command line, else its own
// .mmailrc (in $MMAIL when that is set, as MultiMail looks there alone, else
// in $HOME), else its default for Unix, Latin-1.
std::optional<MailCharset> FindCharset(const Options& options) {
  if (options.charset) return CharsetNamed(*options.charset);
  const char* home = std::getenv("MMAIL");
  if (home == nullptr || *home == '\0') home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return MailCharset::kLatin1;
  int error = 0;
  const auto rc = editor::ReadWholeFile(std::string(home) + "/.mmailrc", error);
  if (!rc) return MailCharset::kLatin1;
  return CharsetOfSetting(MmailrcCharset(*rc).value_or(""));
}

// The file as it is, or nothing.
std::optional<struct stat> StatOf(const std::string& path) {
  struct stat s {};
  if (::stat(path.c_str(), &s) != 0) return std::nullopt;
  return s;
}

// The editor's round on the file, with MultiMail's rule for a written
// letter: its modification time moved on in whole seconds.
editor::RoundEnd EditorRound(const std::string& path, const std::optional<struct stat>& original,
                             const std::string& on_disk, const std::string& content,
                             const std::optional<MailCharset>& charset, const std::string& locale,
                             const editor::Tell& tell) {
  editor::Round round{.path = path,
                      .original = original,
                      .on_disk = on_disk,
                      .new_text = content,
                      .save_sign = editor::SaveSign::kSecondLater,
                      .editing_variable = kEditingVariable};
  if (charset) {
    round.charset = editor::CharsetPolicy{.file = std::string(IconvName(*charset)),
                                          .file_shown = std::string(CharsetName(*charset)),
                                          .editor = locale};
  }
  return editor::EditorRound(round, tell);
}

editor::RoundEnd RunEditor(const std::string& path, const editor::Tell& tell,
                           const std::string& command = editor::EditorCommand()) {
  return editor::RunEditor(path, command, kEditingVariable, tell);
}

// The end of a run: when the editor could not be run, or the settings file
// had problems, what was told is shown on parrotly-mm's own screen until a
// key comes, since MultiMail repaints its screen over standard error at once.
// The settings' lines wait after the editor, not before it, so that the wait
// ends where its line says: back in MultiMail.
int Handed(const editor::RoundEnd& end, const std::vector<std::string>& told,
           bool settings_told = false) {
  if ((!end.editor_ran || settings_told) && !told.empty()) {
    try {
      PosixPlatform platform(
          PosixPlatform::Options{.alternate_screen = true, .program = "parrotly-mm"});
      ShowTold(platform.display(), platform.keyboard(), told);
    } catch (const Failure&) {
      // No screen to show it on: standard error has it.
    }
  }
  return 0;
}

// The style picked. A stop at the menu (SIGTERM, SIGHUP, SIGQUIT) ends the
// run once the terminal is back, as it does while the editor runs: MultiMail's
// file as it was, and no editor on a terminal that may have gone.
std::optional<ReplyStyle> MenuOnTerminal(const MarkedReply& shown, const ReplyCharset& charset,
                                         const ReplySettings& settings) {
  int stop = 0;
  std::optional<ReplyStyle> style;
  {
    // In the alternate screen, as MultiMail itself is: what was there before
    // comes back afterwards and while the job is stopped.
    PosixPlatform platform(
        PosixPlatform::Options{.alternate_screen = true, .program = "parrotly-mm"});
    style = PickStyle(platform.display(), platform.keyboard(), shown, charset, settings);
    stop = platform.stop_signal();
  }
  if (stop != 0) EndBySignal(stop);
  return style;
}

MarkedReply ShownOnScreen(const MarkedReply& reply, MailCharset charset) {
  MarkedReply shown;
  shown.from = ScreenText(charset, reply.from);
  shown.to = ScreenText(charset, reply.to);
  shown.subject = ScreenText(charset, reply.subject);
  shown.area = ScreenText(charset, reply.area);
  shown.date = ScreenText(charset, reply.date);
  shown.lines.reserve(reply.lines.size());
  for (const auto& line : reply.lines) shown.lines.push_back(ScreenText(charset, line));
  return shown;
}

int Run(const Options& options) {
  const std::string locale = LocaleCodeset();
  const std::string& path = options.file;
  std::vector<std::string> told;
  // The lines as the screen shows them: standard error has them in the
  // locale's charset, the screen is code page 437.
  const auto shown_line = [&locale](const std::string& line) {
    if (locale == "UTF-8") return Cp437FromUtf8(line);
    return locale == "ISO-8859-1" ? ScreenText(MailCharset::kLatin1, line) : line;
  };
  // Each line goes to standard error and is kept for the screen (Handed).
  const editor::Tell tell = [&told, &shown_line](const std::string& line) {
    Tell(line);
    told.push_back(shown_line("parrotly-mm: " + line));
  };
  if (std::getenv(kEditingVariable) != nullptr) {
    // Started as the editor of parrotly-mm: the outer run does the rest.
    tell("$VISUAL or $EDITOR names parrotly-mm itself; vi opens the file");
    return Handed(RunEditor(path, tell, "vi"), told);
  }
  const std::optional<MailCharset> charset = FindCharset(options);
  if (!charset) {
    tell("unknown charset \"" + *options.charset + "\" (CP437 or Latin-1); " + path +
         " is opened as it is");
  }

  const std::optional<struct stat> original = StatOf(path);
  if (!original) {
    // A new letter: MultiMail may hand over a name with no file behind it.
    return Handed(EditorRound(path, std::nullopt, {}, {}, charset, locale, tell), told);
  }
  if (!S_ISREG(original->st_mode)) {
    tell(path + " is not a regular file; it is opened as it is");
    return Handed(RunEditor(path, tell), told);
  }
  if (static_cast<std::size_t>(original->st_size) > editor::kMaxReplyBytes) {
    tell(path + " is larger than " + editor::kMaxReplySize + "; it is opened as it is");
    return Handed(RunEditor(path, tell), told);
  }
  int error = 0;
  const std::optional<std::string> bytes = editor::ReadWholeFile(path, error);
  if (!bytes) {
    tell("cannot read " + path + ": " + ErrorText(error) + "; it is opened as it is");
    return Handed(RunEditor(path, tell), told);
  }
  if (!charset) {
    return Handed(RunEditor(path, tell), told);
  }

  std::string content = *bytes;
  bool settings_told = false;
  const MarkerParse parse = ParseMarkedReply(*bytes);
  if (parse.status == MarkerParse::Status::kMalformed) {
    tell(path + ": " + parse.problem + "; it is opened as it is");
  } else if (parse.status == MarkerParse::Status::kMarked) {
    // The settings file is UTF-8; the reply is in MultiMail's charset, the
    // screen in code page 437. Told once the menu has given the terminal back.
    DescriptorOutput standard_error(STDERR_FILENO);
    DeferredOutput settings_problems(standard_error);
    const ReplySettings in_reply =
        LoadRunSettings(PosixEnvironment(), settings_problems, "parrotly-mm", true,
                        *charset == MailCharset::kCp437 ? Cp437Target() : Latin1Target());
    const ReplySettings on_screen = WithStyleTexts(
        in_reply, [&](std::string_view text) { return ScreenText(*charset, text); },
        TextCharset::kCp437);
    try {
      const ReplyCharset in_charset = ReplyCharsetOf(*charset);
      const std::optional<ReplyStyle> style =
          MenuOnTerminal(ShownOnScreen(parse.reply, *charset), in_charset, on_screen);
      if (style) content = ComposeReply(*style, parse.reply, in_charset, in_reply);
    } catch (const Failure& failure) {
      tell(std::string("the menu failed: ") + failure.what() + "; " + path + " is opened as it is");
    }
    for (const std::string& line : SplitLines(settings_problems.held())) {
      told.push_back(shown_line(line));
    }
    settings_told = !settings_problems.held().empty();
    settings_problems.Flush();
  }
  return Handed(EditorRound(path, original, *bytes, content, charset, locale, tell), told,
                settings_told);
}

}  // namespace

int main(int argc, char** argv) {
  // Under a file-size limit a write fails as on a full disk, instead of
  // ending the run before the editor opens.
  std::signal(SIGXFSZ, SIG_IGN);
  if (const std::optional<int> code = AnswerProgramFlag(argc, argv, kAbout)) return *code;
  const std::optional<Options> options = ReadOptions(argc, argv);
  if (!options) {
    WriteAll(STDERR_FILENO, std::string(kAbout.usage) + "\n");
    return 2;
  }
  return Run(*options);
}
