// SPDX-License-Identifier: MIT
#include "editor/editor_round.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "editor/charset_conversion.h"
#include "posix/file_replacement.h"
#include "posix/interrupts_to_child.h"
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

std::optional<std::string> ReadFileStart(const std::string& path, std::size_t most, int& error) {
  error = 0;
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
    bytes.resize(std::min(static_cast<std::size_t>(info.st_size), most));
  }
  std::size_t filled = 0;
  char block[65536];
  while (filled < most) {
    const bool into_text = filled < bytes.size();
    const ssize_t n = into_text ? ::read(fd, bytes.data() + filled, bytes.size() - filled)
                                : ::read(fd, block, std::min(sizeof block, most - filled));
    if (n > 0) {
      if (!into_text) bytes.append(block, static_cast<std::size_t>(n));
      filled += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    break;
  }
  bytes.resize(filled);  // a file that shrank meanwhile
  ::close(fd);
  if (error != 0) return std::nullopt;
  return bytes;
}

std::optional<std::string> ReadWholeFile(const std::string& path, int& error) {
  return ReadFileStart(path, std::numeric_limits<std::size_t>::max(), error);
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

// Bytes compared with a text as they come, in order.
class Comparison {
 public:
  explicit Comparison(std::string_view was) : was_(was) {}
  void Put(std::string_view bytes) {
    if (differs_) return;
    differs_ = was_.substr(at_, bytes.size()) != bytes;
    at_ += bytes.size();
  }
  bool differs() const { return differs_ || at_ != was_.size(); }

 private:
  std::string_view was_;
  std::size_t at_ = 0;
  bool differs_ = false;
};

// Bytes put out to a file descriptor in blocks, compared with the bytes the
// file held as they go. The first failure is kept; later bytes are dropped.
class BlockWriter {
 public:
  BlockWriter(int fd, std::string_view was) : fd_(fd), was_(was) { block_.reserve(kBlock); }

  void Put(std::string_view bytes) {
    was_.Put(bytes);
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
  bool differs() const { return was_.differs(); }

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
  Comparison was_;
  std::string block_;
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

namespace {

// What a write of a text made found.
struct MadeFacts {
  bool differs = true;             // the bytes written differ from the file's before
  bool converted_differs = false;  // the conversion changed the text
  bool unconvertible = false;      // a character did not convert: nothing is written
};

// What the write of a replacement gives back to keep the file as it is.
constexpr int kKeptAsItIs = -1;

// WriteFile for a text made as it is written, converted into the editor's
// charset on the way where convert is given (a character that does not
// convert writes nothing; facts say so). keep_same: a text the same as the
// file's (was) leaves the file as it is, never replaced.
std::optional<Unwritten> WriteMade(const std::string& path, const TextMaker& make, mode_t mode,
                                   std::string_view was, const CharsetPolicy* convert,
                                   bool keep_same, MadeFacts& facts) {
  facts = {};
  const TextMaker made = [&](const BytePut& put) {
    if (convert == nullptr) {
      make(put);
      return;
    }
    StreamConversion conversion(convert->file, convert->editor, put);
    make([&](std::string_view bytes) { conversion.Put(bytes); });
    facts.unconvertible = !conversion.Finish();
    facts.converted_differs = conversion.changed();
  };
  const int error = ReplaceFile(
      path,
      [&](int fd) {
        BlockWriter writer(fd, was);
        made([&](std::string_view bytes) { writer.Put(bytes); });
        facts.differs = writer.differs();
        if (facts.unconvertible) return EILSEQ;
        if (keep_same && !facts.differs) return kKeptAsItIs;
        return writer.Finish();
      },
      mode);
  const auto cannot = [&](int why) {
    return Unwritten{"cannot write " + path + ": " + ErrorText(why)};
  };
  if (error == 0 || error == kKeptAsItIs) return std::nullopt;
  if (facts.unconvertible) return cannot(EILSEQ);
  if (error != EACCES && error != EPERM) return cannot(error);
  // A folder that takes no new files: the text is written in place, whole.
  std::string text;
  made([&](std::string_view bytes) { text.append(bytes); });
  facts.differs = text != was;
  if (facts.unconvertible) return cannot(EILSEQ);
  if (keep_same && !facts.differs) return std::nullopt;
  return WriteFile(path, text, mode);
}

}  // namespace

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
  const InterruptsToChild to_editor;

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

// Whether the text made differs from was.
bool Differs(const TextMaker& make, std::string_view was) {
  Comparison comparison(was);
  make([&](std::string_view bytes) { comparison.Put(bytes); });
  return comparison.differs();
}

// Whether the text made converts whole into the editor's charset.
bool Converts(const TextMaker& make, const CharsetPolicy& charset) {
  StreamConversion conversion(charset.file, charset.editor, [](std::string_view) {});
  make([&](std::string_view bytes) { conversion.Put(bytes); });
  return conversion.Finish();
}

// What the editor saved, in the locale's charset, turned back into the
// file's: the user's own text, read whole.
void ConvertBack(const Round& round, const struct stat& saved, const Tell& tell) {
  const CharsetPolicy& charset = *round.charset;
  int error = 0;
  const auto edited = ReadWholeFile(round.path, error);
  if (!edited) {
    tell("cannot read back " + round.path + ": " + ErrorText(error));
    return;
  }
  const Conversion back = Convert(charset.editor, charset.file, *edited, true);
  if (back.status != Conversion::Status::kDone) {
    tell("the edited text is not " + charset.editor + "; it is left as the editor saved it");
    return;
  }
  if (back.replaced > 0) {
    tell(std::to_string(back.replaced) + " character(s) have no form in " + charset.file_shown +
         " and were replaced");
  }
  if (back.text == *edited) return;
  if (const auto unwritten = WriteFile(round.path, back.text, saved.st_mode & 07777)) {
    tell(unwritten->told + (unwritten->as_it_was ? "; it is left as the editor saved it" : ""));
  }
}

// The round's text is made wherever it is needed, never held: written into
// the file (converted into the editor's charset on the way), kept
// elsewhere, or put back in the file's charset when the editor did not save.
RoundEnd EditorRoundNoting(const Round& round, const Tell& tell, SignalNotes& notes) {
  const std::string& path = round.path;
  const std::optional<struct stat>& original = round.original;
  const mode_t mode = original ? (original->st_mode & 07777) : 0644;
  const TextMaker make =
      round.make_text ? round.make_text : [&round](const BytePut& put) { put(round.new_text); };
  // A file another program changed or replaced while the menu showed is
  // left to it; the reply Parrotly made is kept elsewhere, and the editor
  // gets the file as it is.
  const std::optional<struct stat> at_path = StatOf(path);
  if (original && at_path && !SameFile(*at_path, *original)) {
    std::string told = path + " is no longer the file that was read; it is left as it is";
    if (Differs(make, round.on_disk)) told += ", and " + ReplyKept(make);
    tell(told);
    return RunRoundEditor(round, tell, notes);
  }

  // A file that went away before the round is written again: its text is
  // all here. Where that cannot be (its folder went too), the text is kept
  // elsewhere. A text the same as the file's leaves the file as it is.
  const bool gone = original && !at_path;
  MadeFacts facts{.differs = false};
  bool converted = false;  // the editor gets the text in its charset
  if (original) {
    const CharsetPolicy* convert = round.charset ? &*round.charset : nullptr;
    std::optional<Unwritten> unwritten =
        WriteMade(path, make, mode, round.on_disk, convert, !gone, facts);
    converted = convert != nullptr && !unwritten;
    // A character the locale lacks: the text is made again in the file's
    // charset. A write that failed for another reason is told as such once
    // the text is known to convert.
    if (convert != nullptr && unwritten && (facts.unconvertible || !Converts(make, *convert))) {
      tell("the text cannot be shown in the locale's charset " + convert->editor +
           "; the editor gets it in " + convert->file_shown);
      unwritten = WriteMade(path, make, mode, round.on_disk, nullptr, !gone, facts);
    }
    if (unwritten) {
      TellUnwritten(tell, *unwritten, gone, make);
      facts = MadeFacts{.differs = false};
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
    if (converted || (!original && round.charset)) ConvertBack(round, *after, tell);
    SignSaved(round);
    return end;
  }

  // Not saved: the text as Parrotly made it, in the file's charset, with the
  // reader's own time, so that the reader sees it as not written.
  if (!original) return end;
  if (converted && facts.converted_differs) {
    MadeFacts again;
    if (const auto unwritten = WriteMade(path, make, mode, {}, nullptr, false, again)) {
      tell(unwritten->told +
           (unwritten->as_it_was ? "; it is left in " + round.charset->editor : ""));
    }
  }
  if (gone || facts.differs || facts.converted_differs) SetModified(path, original->st_mtim);
  return end;
}

}  // namespace

}  // namespace parrotly::editor
