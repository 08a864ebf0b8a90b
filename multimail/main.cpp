// parrotly-mm: Parrotly as MultiMail's editor.
//
// MultiMail runs `parrotly-mm FILE` with FILE its reply text. When the file
// starts with the marker header, the classic menus run on the terminal (in its
// alternate screen) and the chosen header goes above the quoted lines. Then
// the user's own editor opens the file, in the locale's charset, and what it
// saves goes back in MultiMail's charset. Whatever goes wrong, the editor
// still opens and the user's text stays.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "console/failure.h"
#include "console/visible_text.h"
#include "multimail/charset.h"
#include "multimail/marker_header.h"
#include "multimail/reply_menu.h"
#include "posix/file_replacement.h"
#include "posix/locale_charset.h"
#include "posix/posix_io.h"
#include "posix/posix_platform.h"

namespace {

using namespace parrotly;
using namespace parrotly::multimail;

constexpr std::string_view kUsage = "usage: parrotly-mm [--charset CP437|Latin-1] FILE\n";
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

std::optional<std::string> ReadWhole(const std::string& path, int& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    error = n < 0 ? errno : 0;
    break;
  }
  ::close(fd);
  if (error != 0) return std::nullopt;
  return bytes;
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
  const auto rc = ReadWhole(std::string(home) + "/.mmailrc", error);
  if (!rc) return MailCharset::kLatin1;
  return CharsetOfSetting(MmailrcCharset(*rc).value_or(""));
}

// A write of MultiMail's file that did not happen, as the user is told it.
struct Unwritten {
  std::string told;       // "cannot write PATH: WHY", and what became of it
  bool as_it_was = true;  // the file's text and time are as before
};

// Keeps text that could not be put back in a file of its own; its name, or
// none.
std::optional<std::string> KeepElsewhere(std::string_view text) {
  const char* folder = std::getenv("TMPDIR");
  std::string name =
      std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/parrotly-mm-XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return std::nullopt;
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  if (::close(fd) == 0 && written) return name;
  ::unlink(name.c_str());
  return std::nullopt;
}

// Replaces the file by one holding bytes, through a new file beside it, so a
// full disk leaves the old one whole. Keeps the file's permission bits. A
// folder that takes no new files gets the file written in place, and even
// then a failure never leaves MultiMail's text cut short.
std::optional<Unwritten> WriteFile(const std::string& path, std::string_view bytes, mode_t mode) {
  const auto cannot = [&](int error) { return "cannot write " + path + ": " + ErrorText(error); };
  std::string temporary = path + ".parrotly-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    const int error = errno;
    if (error != EACCES && error != EPERM) return Unwritten{cannot(error)};
    InPlaceWrite in_place = WriteInPlace(path, bytes);
    switch (in_place.outcome) {
      case InPlaceWrite::Outcome::kWritten:
        return std::nullopt;
      case InPlaceWrite::Outcome::kUntouched:
      case InPlaceWrite::Outcome::kPutBack:
        return Unwritten{cannot(in_place.error)};
      case InPlaceWrite::Outcome::kCut:
        break;
    }
    const std::optional<std::string> kept = KeepElsewhere(in_place.old_text);
    return Unwritten{cannot(in_place.error) + "; it may be cut short, " +
                         (kept ? "its text is kept in " + *kept : "and its text is lost"),
                     false};
  }
  bool ok = WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) return std::nullopt;
  if (ok) error = errno;
  ::unlink(temporary.c_str());
  return Unwritten{cannot(error)};
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The file as it was, or nothing.
std::optional<struct stat> StatOf(const std::string& path) {
  struct stat s {};
  if (::stat(path.c_str(), &s) != 0) return std::nullopt;
  return s;
}

void SetModified(const std::string& path, const timespec& when) {
  const timespec times[2] = {{0, UTIME_OMIT}, when};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// The editor's command: $VISUAL, else $EDITOR, else vi. It may carry options
// and is read by the shell, as other programs read these variables.
std::string EditorCommand() {
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "vi";
}

// Runs the editor on the file, waiting for it with the terminal's own
// interrupt left to the editor.
void RunEditor(const std::string& path, const std::string& editor = EditorCommand()) {
  const std::string script = editor + " \"$@\"";
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_int {};
  struct sigaction old_quit {};
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);

  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGQUIT, SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);
    std::signal(SIGXFSZ, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::setenv(kEditingVariable, "1", 1);
    ::execl("/bin/sh", "sh", "-c", script.c_str(), editor.c_str(), path.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (child < 0) {
    Tell("cannot start the editor: " + ErrorText(errno));
  } else {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
      Tell("the editor \"" + editor + "\" could not be run");
    }
  }
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
}

std::optional<QuoteStyle> MenuOnTerminal(const MarkedReply& shown, bool box_characters) {
  // In the alternate screen, as MultiMail itself is: what was there before
  // comes back afterwards and while the job is stopped.
  PosixPlatform platform(PosixPlatform::Options{.alternate_screen = true});
  return PickStyle(platform.display(), platform.keyboard(), shown, box_characters);
}

MarkedReply ShownOnScreen(const MarkedReply& reply, MailCharset charset) {
  MarkedReply shown;
  shown.from = ScreenText(charset, reply.from);
  shown.to = ScreenText(charset, reply.to);
  shown.subject = ScreenText(charset, reply.subject);
  shown.area = ScreenText(charset, reply.area);
  shown.lines.reserve(reply.lines.size());
  for (const auto& line : reply.lines) shown.lines.push_back(ScreenText(charset, line));
  return shown;
}

// The editor's round: the text in the locale's charset for the editor, then
// back. MultiMail tells a written letter from an abandoned one by the file's
// modification time in whole seconds, so a save must move it on by a second
// at least, and a quit without saving must leave it as MultiMail set it.
void EditorRound(const std::string& path, const std::optional<struct stat>& original,
                 const std::string& on_disk, const std::string& content,
                 const std::optional<MailCharset>& charset, const std::string& locale) {
  const mode_t mode = original ? (original->st_mode & 07777) : 0644;
  std::string unsaved = content;  // the file's text if the editor does not save
  std::string for_editor = content;
  bool converted = false;
  if (charset && original) {
    const Conversion there = Convert(IconvName(*charset), locale, content, false);
    if (there.status == Conversion::Status::kDone) {
      for_editor = there.text;
      converted = true;
    } else {
      Tell("the text cannot be shown in the locale's charset " + locale +
           "; the editor gets it in " + std::string(CharsetName(*charset)));
    }
  }

  // A file that went away while the menu was shown is written again: its text
  // is all here.
  const bool gone = original && !StatOf(path);
  if (gone) Tell(path + " went away; it is written again");
  if (original && (for_editor != on_disk || gone)) {
    if (const auto unwritten = WriteFile(path, for_editor, mode)) {
      Tell(unwritten->told + (unwritten->as_it_was ? "; the editor gets it as it was" : ""));
      for_editor = unsaved = on_disk;
      converted = false;
    }
  }
  const std::optional<struct stat> before = StatOf(path);

  RunEditor(path);

  const std::optional<struct stat> after = StatOf(path);
  if (!after) return;  // the editor removed the file: MultiMail sees no letter
  const bool saved = !before || after->st_ino != before->st_ino ||
                     after->st_size != before->st_size ||
                     !SameTime(after->st_mtim, before->st_mtim);
  if (saved) {
    if (converted || (!original && charset)) {
      int error = 0;
      const auto edited = ReadWhole(path, error);
      if (!edited) {
        Tell("cannot read back " + path + ": " + ErrorText(error));
      } else {
        const Conversion back = Convert(locale, IconvName(*charset), *edited, true);
        if (back.status != Conversion::Status::kDone) {
          Tell("the edited text is not " + locale + "; it is left as the editor saved it");
        } else {
          if (back.replaced > 0) {
            Tell(std::to_string(back.replaced) + " character(s) have no form in " +
                 std::string(CharsetName(*charset)) + " and were replaced");
          }
          if (back.text != *edited) {
            if (const auto unwritten = WriteFile(path, back.text, after->st_mode & 07777)) {
              Tell(unwritten->told +
                   (unwritten->as_it_was ? "; it is left as the editor saved it" : ""));
            }
          }
        }
      }
    }
    if (original) {
      const auto now = StatOf(path);
      if (now && now->st_mtim.tv_sec <= original->st_mtim.tv_sec) {
        SetModified(path, timespec{original->st_mtim.tv_sec + 1, 0});
      }
    }
    return;
  }

  // Not saved: the text as Parrotly left it, in MultiMail's charset, with
  // MultiMail's own time, so that it asks whether to cancel the letter.
  if (!original) return;
  if (for_editor != unsaved) {
    if (const auto unwritten = WriteFile(path, unsaved, mode)) {
      Tell(unwritten->told + (unwritten->as_it_was ? "; it is left in " + locale : ""));
    }
  }
  if (gone || unsaved != on_disk || for_editor != on_disk) SetModified(path, original->st_mtim);
}

int Run(const Options& options) {
  const std::string locale = LocaleCodeset();
  const std::string& path = options.file;
  if (std::getenv(kEditingVariable) != nullptr) {
    // Started as the editor of parrotly-mm: the outer run does the rest.
    Tell("$VISUAL or $EDITOR names parrotly-mm itself; vi opens the file");
    RunEditor(path, "vi");
    return 0;
  }
  const std::optional<MailCharset> charset = FindCharset(options);
  if (!charset) {
    Tell("unknown charset \"" + *options.charset + "\" (CP437 or Latin-1); " + path +
         " is opened as it is");
  }

  const std::optional<struct stat> original = StatOf(path);
  if (!original) {
    // A new letter: MultiMail may hand over a name with no file behind it.
    EditorRound(path, std::nullopt, {}, {}, charset, locale);
    return 0;
  }
  if (!S_ISREG(original->st_mode)) {
    Tell(path + " is not a regular file; it is opened as it is");
    RunEditor(path);
    return 0;
  }
  if (static_cast<std::size_t>(original->st_size) > kMaxFileBytes) {
    Tell(path + " is larger than 4 MiB; it is opened as it is");
    RunEditor(path);
    return 0;
  }
  int error = 0;
  const std::optional<std::string> bytes = ReadWhole(path, error);
  if (!bytes) {
    Tell("cannot read " + path + ": " + ErrorText(error) + "; it is opened as it is");
    RunEditor(path);
    return 0;
  }
  if (!charset) {
    RunEditor(path);
    return 0;
  }

  std::string content = *bytes;
  const MarkerParse parse = ParseMarkedReply(*bytes);
  if (parse.status == MarkerParse::Status::kMalformed) {
    Tell(path + ": " + parse.problem + "; it is opened as it is");
  } else if (parse.status == MarkerParse::Status::kMarked) {
    try {
      const std::optional<QuoteStyle> style =
          MenuOnTerminal(ShownOnScreen(parse.reply, *charset), HasBoxCharacters(*charset));
      if (style) content = ComposeReply(*style, parse.reply, HasBoxCharacters(*charset));
    } catch (const Failure& failure) {
      Tell(std::string("the menu failed: ") + failure.what() + "; " + path + " is opened as it is");
    }
  }
  EditorRound(path, original, *bytes, content, charset, locale);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Under a file-size limit a write fails as on a full disk, instead of
  // ending the run before the editor opens.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::optional<Options> options = ReadOptions(argc, argv);
  if (!options) {
    WriteAll(STDERR_FILENO, kUsage);
    return 2;
  }
  return Run(*options);
}
