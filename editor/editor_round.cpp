#include "editor/editor_round.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "editor/charset_conversion.h"
#include "posix/file_replacement.h"
#include "posix/posix_io.h"

namespace parrotly::editor {

namespace {

std::string ErrorText(int error) {
  return std::strerror(error);
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The file as it is, or nothing.
std::optional<struct stat> StatOf(const std::string& path) {
  struct stat s {};
  if (::stat(path.c_str(), &s) != 0) return std::nullopt;
  return s;
}

void SetModified(const std::string& path, const timespec& when) {
  const timespec times[2] = {{0, UTIME_OMIT}, when};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Keeps text that could not be put back in a file of its own; its name, or
// none.
std::optional<std::string> KeepElsewhere(std::string_view text) {
  const char* folder = std::getenv("TMPDIR");
  std::string name =
      std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/parrotly-kept-XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return std::nullopt;
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  if (::close(fd) == 0 && written) return name;
  ::unlink(name.c_str());
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, int& error) {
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

std::optional<Unwritten> WriteFile(const std::string& path, std::string_view bytes, mode_t mode) {
  const auto cannot = [&](int error) { return "cannot write " + path + ": " + ErrorText(error); };
  const int error = ReplaceFile(path, bytes, mode);
  if (error == 0) return std::nullopt;
  // Only a folder that takes no new files gets the file written in place.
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

std::string EditorCommand() {
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "vi";
}

RoundEnd RunEditor(const std::string& path, const std::string& editor,
                   const std::string& editing_variable, const Tell& tell) {
  const std::string script = editor + " \"$@\"";
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_int {};
  struct sigaction old_quit {};
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);

  RoundEnd end;
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGQUIT, SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);
    std::signal(SIGXFSZ, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (!editing_variable.empty()) ::setenv(editing_variable.c_str(), "1", 1);
    ::execl("/bin/sh", "sh", "-c", script.c_str(), editor.c_str(), path.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (child < 0) {
    tell("cannot start the editor: " + ErrorText(errno));
    end.editor_ran = false;
    end.editor_status = 127;
  } else {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    end.editor_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
      tell("the editor \"" + editor + "\" could not be run");
      end.editor_ran = false;
    }
  }
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  return end;
}

// The text in the editor's charset for the editor, then back. A reader tells
// a written letter from an abandoned one by the file's modification time, so
// a quit without saving must leave it as the reader set it.
RoundEnd EditorRound(const Round& round, const Tell& tell) {
  const std::string& path = round.path;
  const std::optional<struct stat>& original = round.original;
  const mode_t mode = original ? (original->st_mode & 07777) : 0644;
  std::string unsaved = round.new_text;  // the file's text if the editor does not save
  std::string for_editor = round.new_text;
  bool converted = false;
  if (round.charset && original) {
    const Conversion there =
        Convert(round.charset->file, round.charset->editor, round.new_text, false);
    if (there.status == Conversion::Status::kDone) {
      for_editor = there.text;
      converted = true;
    } else {
      tell("the text cannot be shown in the locale's charset " + round.charset->editor +
           "; the editor gets it in " + round.charset->file_shown);
    }
  }

  // A file that went away before the round is written again: its text is
  // all here.
  const bool gone = original && !StatOf(path);
  if (gone) tell(path + " went away; it is written again");
  if (original && (for_editor != round.on_disk || gone)) {
    if (const auto unwritten = WriteFile(path, for_editor, mode)) {
      tell(unwritten->told + (unwritten->as_it_was ? "; the editor gets it as it was" : ""));
      for_editor = unsaved = round.on_disk;
      converted = false;
    }
  }
  const std::optional<struct stat> before = StatOf(path);

  RoundEnd end =
      RunEditor(path, round.editor_command.empty() ? EditorCommand() : round.editor_command,
                round.editing_variable, tell);

  const std::optional<struct stat> after = StatOf(path);
  if (!after) return end;  // the editor removed the file: the reader sees no letter
  end.saved = !before || after->st_ino != before->st_ino || after->st_size != before->st_size ||
              !SameTime(after->st_mtim, before->st_mtim);
  if (end.saved) {
    if (converted || (!original && round.charset)) {
      int error = 0;
      const auto edited = ReadWholeFile(path, error);
      if (!edited) {
        tell("cannot read back " + path + ": " + ErrorText(error));
      } else {
        const Conversion back = Convert(round.charset->editor, round.charset->file, *edited, true);
        if (back.status != Conversion::Status::kDone) {
          tell("the edited text is not " + round.charset->editor +
               "; it is left as the editor saved it");
        } else {
          if (back.replaced > 0) {
            tell(std::to_string(back.replaced) + " character(s) have no form in " +
                 round.charset->file_shown + " and were replaced");
          }
          if (back.text != *edited) {
            if (const auto unwritten = WriteFile(path, back.text, after->st_mode & 07777)) {
              tell(unwritten->told +
                   (unwritten->as_it_was ? "; it is left as the editor saved it" : ""));
            }
          }
        }
      }
    }
    if (original && round.save_sign == SaveSign::kSecondLater) {
      const auto now = StatOf(path);
      if (now && now->st_mtim.tv_sec <= original->st_mtim.tv_sec) {
        SetModified(path, timespec{original->st_mtim.tv_sec + 1, 0});
      }
    }
    return end;
  }

  // Not saved: the text as Parrotly left it, in the file's charset, with the
  // reader's own time, so that the reader sees it as not written.
  if (!original) return end;
  if (for_editor != unsaved) {
    if (const auto unwritten = WriteFile(path, unsaved, mode)) {
      tell(unwritten->told + (unwritten->as_it_was && round.charset
                                  ? "; it is left in " + round.charset->editor
                                  : ""));
    }
  }
  if (gone || unsaved != round.on_disk || for_editor != round.on_disk) {
    SetModified(path, original->st_mtim);
  }
  return end;
}

}  // namespace parrotly::editor
