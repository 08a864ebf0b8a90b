// SPDX-License-Identifier: MIT
#include "editor/editor_round.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "editor/charset_conversion.h"
#include "posix/file_replacement.h"
#include "posix/posix_io.h"
#include "posix/terminal_guard.h"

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

// The same file as the one read: the same identity, size and modification
// time. Anything else at the name (a program's new text, a FIFO) is not ours
// to replace.
bool SameFile(const struct stat& now, const struct stat& read) {
  return now.st_dev == read.st_dev && now.st_ino == read.st_ino && now.st_size == read.st_size &&
         SameTime(now.st_mtim, read.st_mtim);
}

void SetModified(const std::string& path, const timespec& when) {
  const timespec times[2] = {{0, UTIME_OMIT}, when};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

std::optional<std::string> KeepElsewhere(const TextMaker& make);
std::optional<std::string> KeepElsewhere(std::string_view text) {
  return KeepElsewhere([text](const BytePut& put) { put(text); });
}

// Where the reply went that could not take the file's place, as the user is
// told it.
std::string ReplyKept(const TextMaker& make) {
  const std::optional<std::string> kept = KeepElsewhere(make);
  return kept ? "the reply is kept in " + *kept : "the reply could not be kept elsewhere either";
}
std::string ReplyKept(std::string_view text) {
  return ReplyKept([text](const BytePut& put) { put(text); });
}

// The stops a round hears while the editor runs: passed on to it, and the
// run ends by the same signal once the file is put back.
constexpr std::array<int, 2> kStopSignals = {SIGTERM, SIGHUP};

// The write end of the pipe the handlers note signals in; the one thing they
// touch. One round at a time owns it (SignalNotes).
int g_note_pipe = -1;

void NoteSignal(int signal_number) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(signal_number);
  [[maybe_unused]] const ssize_t n = ::write(g_note_pipe, &byte, 1);  // full: noted already
  errno = saved;
}

// While it lives, the stops and the end of a child are noted in a pipe
// instead of taking their default action; the old actions come back after.
class SignalNotes {
 public:
  SignalNotes() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    read_ = fds[0];
    g_note_pipe = fds[1];
    struct sigaction note {};
    note.sa_handler = NoteSignal;
    sigemptyset(&note.sa_mask);
    note.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kNoted.size(); ++i) ::sigaction(kNoted[i], &note, &old_[i]);
  }
  ~SignalNotes() {
    if (read_ < 0) return;
    for (std::size_t i = 0; i < kNoted.size(); ++i) ::sigaction(kNoted[i], &old_[i], nullptr);
    ::close(g_note_pipe);
    g_note_pipe = -1;
    ::close(read_);
  }
  SignalNotes(const SignalNotes&) = delete;
  SignalNotes& operator=(const SignalNotes&) = delete;

  int fd() const { return read_; }
  // Takes what was noted: the last stop signal among it, or 0.
  int TakeStop() {
    int stop = 0;
    unsigned char bytes[64];
    ssize_t n = 0;
    while (read_ >= 0 && (n = ::read(read_, bytes, sizeof bytes)) > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        if (bytes[i] != SIGCHLD) stop = bytes[i];
      }
    }
    if (stop != 0) stopped_by_ = stop;
    return stop;
  }
  // The stop that came, or 0.
  int stopped_by() {
    TakeStop();
    return stopped_by_;
  }

  // Ends the run by the stop that came, with its default action, as it
  // would have without the round.
  void EndByStop() {
    if (const int stop = stopped_by(); stop != 0) EndBySignal(stop);
  }

 private:
  static constexpr std::array<int, 3> kNoted = {SIGTERM, SIGHUP, SIGCHLD};
  int read_ = -1;
  int stopped_by_ = 0;
  std::array<struct sigaction, 3> old_{};
};

// The processes below pid (the shell's editor and what it started), from
// /proc; empty where there is none.
std::vector<pid_t> Descendants(pid_t pid) {
  std::multimap<pid_t, pid_t> children;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return {};
  while (const dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long id = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0') continue;
    int error = 0;
    const auto stat = ReadWholeFile("/proc/" + std::string(entry->d_name) + "/stat", error);
    if (!stat) continue;
    // "pid (name) state ppid ...": the name may hold anything but ends at
    // the last parenthesis.
    const auto close = stat->rfind(')');
    if (close == std::string::npos || close + 4 >= stat->size()) continue;
    const long parent = std::strtol(stat->c_str() + close + 4, nullptr, 10);
    children.emplace(static_cast<pid_t>(parent), static_cast<pid_t>(id));
  }
  ::closedir(proc);
  std::vector<pid_t> found;
  std::vector<pid_t> next = {pid};
  while (!next.empty()) {
    const pid_t at = next.back();
    next.pop_back();
    const auto [first, last] = children.equal_range(at);
    for (auto it = first; it != last; ++it) {
      found.push_back(it->second);
      next.push_back(it->second);
    }
  }
  return found;
}

// A stop passed on to the editor: to what the shell started, so that the
// shell ends as it does when its command ends; to the shell itself when it
// started nothing (or the processes cannot be looked at).
void PassOn(pid_t child, int stop) {
  std::vector<pid_t> targets = Descendants(child);
  if (targets.empty()) targets.push_back(child);
  for (const pid_t target : targets) ::kill(target, stop);
}

RoundEnd RunEditorNoting(const std::string& path, const std::string& editor,
                         const std::string& editing_variable, const Tell& tell, SignalNotes& notes);
RoundEnd EditorRoundNoting(const Round& round, const Tell& tell, SignalNotes& notes);

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, int& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return std::nullopt;
  }
  // Read straight into the text, sized as the file is, so that a reply is
  // held once and not copied as it grows; a file that grows meanwhile is
  // read on in blocks.
  std::string bytes;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
  }
  std::size_t filled = 0;
  char block[65536];
  for (;;) {
    const bool into_text = filled < bytes.size();
    const ssize_t n = into_text ? ::read(fd, bytes.data() + filled, bytes.size() - filled)
                                : ::read(fd, block, sizeof block);
    if (n > 0) {
      if (!into_text) bytes.append(block, static_cast<std::size_t>(n));
      filled += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    error = n < 0 ? errno : 0;
    break;
  }
  bytes.resize(filled);  // a file that shrank meanwhile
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

namespace {

// Bytes put out to a file descriptor in blocks, compared with the bytes the
// file held as they go. The first failure is kept; later bytes are dropped.
class BlockWriter {
 public:
  BlockWriter(int fd, std::string_view was) : fd_(fd), was_(was) { block_.reserve(kBlock); }

  void Put(std::string_view bytes) {
    if (!differs_) {
      differs_ = was_.substr(at_, bytes.size()) != bytes;
      at_ += bytes.size();
    }
    if (error_ != 0) return;
    if (block_.size() + bytes.size() > kBlock) Flush();
    if (bytes.size() >= kBlock) {
      Write(bytes);
    } else {
      block_.append(bytes);
    }
  }
  // 0, or the errno of the first failure.
  int Finish() {
    Flush();
    return error_;
  }
  bool differs() const { return differs_ || at_ != was_.size(); }

 private:
  static constexpr std::size_t kBlock = std::size_t{64} * 1024;
  void Flush() {
    if (!block_.empty()) Write(block_);
    block_.clear();
  }
  void Write(std::string_view bytes) {
    if (error_ == 0 && !WriteAll(fd_, bytes)) error_ = errno == 0 ? EIO : errno;
  }

  int fd_;
  std::string_view was_;
  std::string block_;
  std::size_t at_ = 0;
  bool differs_ = false;
  int error_ = 0;
};

}  // namespace

namespace {

// Keeps text that could not be put back in a file of its own, written as it
// is made; its name, or none.
std::optional<std::string> KeepElsewhere(const TextMaker& make) {
  const char* folder = std::getenv("TMPDIR");
  std::string name =
      std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/parrotly-kept-XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return std::nullopt;
  BlockWriter writer(fd, {});
  make([&](std::string_view bytes) { writer.Put(bytes); });
  const bool written = writer.Finish() == 0 && ::fsync(fd) == 0;
  if (::close(fd) == 0 && written) return name;
  ::unlink(name.c_str());
  return std::nullopt;
}

}  // namespace

std::optional<Unwritten> WriteFile(const std::string& path, const TextMaker& make, mode_t mode,
                                   std::string_view was, bool& differs) {
  differs = true;
  const int error = ReplaceFile(
      path,
      [&](int fd) {
        BlockWriter writer(fd, was);
        make([&](std::string_view bytes) { writer.Put(bytes); });
        differs = writer.differs();
        return writer.Finish();
      },
      mode);
  if (error == 0) return std::nullopt;
  if (error != EACCES && error != EPERM) {
    return Unwritten{"cannot write " + path + ": " + ErrorText(error)};
  }
  // A folder that takes no new files: the text is written in place, whole.
  std::string text;
  make([&](std::string_view bytes) { text.append(bytes); });
  differs = text != was;
  return WriteFile(path, text, mode);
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
  SignalNotes notes;
  const RoundEnd end = RunEditorNoting(path, editor, editing_variable, tell, notes);
  notes.EndByStop();
  return end;
}

namespace {

RoundEnd RunEditorNoting(const std::string& path, const std::string& editor,
                         const std::string& editing_variable, const Tell& tell,
                         SignalNotes& notes) {
  const std::string script = editor + " \"$@\"";
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_int {};
  struct sigaction old_quit {};
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);

  RoundEnd end;
  // A stop before the editor starts: it is not started.
  const pid_t child = notes.stopped_by() != 0 ? -2 : ::fork();
  if (child == 0) {
    for (const int stop : kStopSignals) std::signal(stop, SIG_DFL);
    std::signal(SIGCHLD, SIG_DFL);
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
  if (child == -2) {
    end.editor_ran = false;
    end.editor_status = 128 + notes.stopped_by();
  } else if (child < 0) {
    tell("cannot start the editor: " + ErrorText(errno));
    end.editor_ran = false;
    end.editor_status = 127;
  } else {
    // Until the editor ends, a stop is passed on to it; each noted signal
    // (a stop, a child's end) wakes the wait.
    int status = 0;
    for (;;) {
      const pid_t done = ::waitpid(child, &status, WNOHANG);
      if (done == child || (done < 0 && errno != EINTR)) break;
      if (const int stop = notes.TakeStop(); stop != 0) PassOn(child, stop);
      pollfd wake{notes.fd(), POLLIN, 0};
      if (notes.fd() < 0) {
        ::waitpid(child, &status, 0);
        break;
      }
      ::poll(&wake, 1, -1);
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

}  // namespace

// The text in the editor's charset for the editor, then back. A reader tells
// a written letter from an abandoned one by the file's modification time, so
// a quit without saving must leave it as the reader set it.
RoundEnd EditorRound(const Round& round, const Tell& tell) {
  // A stop on the way (SIGTERM, SIGHUP) goes to the editor; the file is put
  // back as the round does after any editor, and then the run ends by it.
  SignalNotes notes;
  RoundEnd end = EditorRoundNoting(round, tell, notes);
  notes.EndByStop();
  return end;
}

namespace {

// Whether the editor saved the file: it is another file, or its size or
// time changed.
bool Saved(const std::optional<struct stat>& before, const struct stat& after) {
  return !before || after.st_ino != before->st_ino || after.st_size != before->st_size ||
         !SameTime(after.st_mtim, before->st_mtim);
}

// MultiMail's sign of a written letter: a time later than the reader's by a
// second at least.
void SignSaved(const Round& round) {
  if (!round.original || round.save_sign != SaveSign::kSecondLater) return;
  const auto now = StatOf(round.path);
  if (now && now->st_mtim.tv_sec <= round.original->st_mtim.tv_sec) {
    SetModified(round.path, timespec{round.original->st_mtim.tv_sec + 1, 0});
  }
}

// The round's editor on its file: the one the round names, else the user's.
RoundEnd RunRoundEditor(const Round& round, const Tell& tell, SignalNotes& notes) {
  return RunEditorNoting(round.path,
                         round.editor_command.empty() ? EditorCommand() : round.editor_command,
                         round.editing_variable, tell, notes);
}

// A write of the round's file that failed, told: where the file went away,
// Parrotly's text is kept elsewhere and named.
void TellUnwritten(const Tell& tell, const Unwritten& unwritten, bool gone, const TextMaker& make) {
  if (gone) {
    tell(unwritten.told + "; it went away, and " + ReplyKept(make));
  } else {
    tell(unwritten.told + (unwritten.as_it_was ? "; the editor gets it as it was" : ""));
  }
}

// The round for a text made as it is written (Round::make_text): the file's
// bytes for the editor, nothing of the text held.
RoundEnd MadeTextRoundNoting(const Round& round, const Tell& tell, SignalNotes& notes) {
  const std::string& path = round.path;
  const std::optional<struct stat>& original = round.original;
  // A file another program changed or replaced while the menu showed is
  // left to it, as in the round on a text held (EditorRoundNoting).
  const std::optional<struct stat> at_path = StatOf(path);
  if (original && at_path && !SameFile(*at_path, *original)) {
    tell(path + " is no longer the file that was read; it is left as it is, and " +
         ReplyKept(round.make_text));
    return RunRoundEditor(round, tell, notes);
  }
  bool differs = false;
  const bool gone = original && !at_path;
  if (original) {
    if (const auto unwritten =
            WriteFile(path, round.make_text, original->st_mode & 07777, round.on_disk, differs)) {
      TellUnwritten(tell, *unwritten, gone, round.make_text);
      differs = false;
    } else if (gone) {
      tell(path + " went away; it is written again");
    } else if (!differs) {
      SetModified(path, original->st_mtim);  // the same bytes: the reader's time stays
    }
  }
  const std::optional<struct stat> before = StatOf(path);

  RoundEnd end = RunRoundEditor(round, tell, notes);

  const std::optional<struct stat> after = StatOf(path);
  if (!after) return end;  // the editor removed the file: the reader sees no letter
  end.saved = Saved(before, *after);
  if (end.saved) {
    SignSaved(round);
    return end;
  }
  // Not saved: the text as Parrotly left it, with the reader's own time.
  if (original && (gone || differs)) SetModified(path, original->st_mtim);
  return end;
}

RoundEnd EditorRoundNoting(const Round& round, const Tell& tell, SignalNotes& notes) {
  if (round.make_text) return MadeTextRoundNoting(round, tell, notes);
  const std::string& path = round.path;
  const std::optional<struct stat>& original = round.original;
  const mode_t mode = original ? (original->st_mode & 07777) : 0644;
  // A file another program changed or replaced while the menu showed is
  // left to it; the reply Parrotly made is kept elsewhere, and the editor
  // gets the file as it is.
  const std::optional<struct stat> at_path = StatOf(path);
  if (original && at_path && !SameFile(*at_path, *original)) {
    std::string told = path + " is no longer the file that was read; it is left as it is";
    if (round.new_text != round.on_disk) told += ", and " + ReplyKept(round.new_text);
    tell(told);
    return RunRoundEditor(round, tell, notes);
  }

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
  // all here. Where that cannot be (its folder went too), the text is kept
  // elsewhere.
  const bool gone = original && !at_path;
  if (original && (for_editor != round.on_disk || gone)) {
    if (const auto unwritten = WriteFile(path, for_editor, mode)) {
      TellUnwritten(tell, *unwritten, gone, [&round](const BytePut& put) { put(round.new_text); });
      for_editor = unsaved = std::string(round.on_disk);
      converted = false;
    } else if (gone) {
      tell(path + " went away; it is written again");
    }
  }
  const std::optional<struct stat> before = StatOf(path);

  RoundEnd end = RunRoundEditor(round, tell, notes);

  const std::optional<struct stat> after = StatOf(path);
  if (!after) return end;  // the editor removed the file: the reader sees no letter
  end.saved = Saved(before, *after);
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
    SignSaved(round);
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

}  // namespace

}  // namespace parrotly::editor
