// SPDX-License-Identifier: MIT
#include "tests/support/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "console/cp437.h"

// Runs a program on a pseudo-terminal and feeds its output to a libvterm emulator, so a test can
// type keys and read the screen back as CP437 codes and DOS colours. The constructor opens the
// terminal, prepares the emulator and starts the child. Output reaches the screen only through
// Pump, which passes it by way of Emulate and the Repeater to the emulator, whose callbacks keep
// the cursor, title and bells. WaitUntil and the waits built on it alternate Pump and Reap, while
// WaitUnread leaves the output where it is. The idle checks look at the child from outside,
// through /proc.
extern char** environ;

namespace parrotly::testing {

namespace {

// ANSI colour index to DOS colour number: ANSI has red at 1 and blue at 4.
constexpr std::array<int, 8> kDosOfAnsi{0, 4, 2, 6, 1, 5, 3, 7};

// Gives -1 for the terminal's default colour and -2 for one without a DOS number here: RGB, an
// index from 16 up, or a bright background. Index 1, red, becomes 4; index 9 as a foreground
// becomes 8 + 4 = 12.
int DosColour(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return -1;
  }
  if (!VTERM_COLOR_IS_INDEXED(&colour)) return -2;
  const int index = colour.indexed.idx;
  if (index < 8) return kDosOfAnsi[index];
  if (index < 16 && foreground) return 8 + kDosOfAnsi[index - 8];
  return -2;
}

// The message takes its reason from errno, so the checked call has to be the last one made before
// this.
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

int MakePipe(int& read_end, int& write_end) {
  int fds[2];
  // Close-on-exec keeps both ends out of the program. The copies that dup2 makes for the child do
  // not carry the flag and stay open.
  Check(::pipe2(fds, O_CLOEXEC) == 0, "pipe");
  read_end = fds[0];
  write_end = fds[1];
  return 0;
}

// Setting -1 makes a second close harmless, as when the destructor follows CloseInput or HangUp.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

// libvterm hands back as user the PtyTerminal that was registered with these callbacks. A result
// of 1 tells it the event was handled.
struct EmulatorCallbacks {
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* t = static_cast<PtyTerminal*>(user);
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE:
        t->cursor_visible_ = value->boolean != 0;
        break;
      case VTERM_PROP_CURSORSHAPE:
        t->cursor_shape_ = value->number;
        break;
      case VTERM_PROP_TITLE:
        t->title_ = value->string != nullptr ? value->string : "";
        break;
      default:
        break;
    }
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<PtyTerminal*>(user)->bells_;
    return 1;
  }
  static int MoveCursor(VTermPos pos, VTermPos, int, void* user) {
    auto* t = static_cast<PtyTerminal*>(user);
    // Kept as libvterm counts, from 0, while CellAt and RowText count from 1.
    t->cursor_row_ = pos.row;
    t->cursor_column_ = pos.col;
    return 1;
  }
};

PtyTerminal::PtyTerminal(PtyOptions options)
    : rows_(options.rows), columns_(options.columns), wine_console_(options.wine_console) {
  // ctest gives the tests labelled unit this variable: they run in-process,
  // and one that starts a program here belongs under another label.
  if (const char* kind = std::getenv("PARROTLY_TEST_KIND");
      kind != nullptr && kind == std::string_view("unit")) {
    throw std::logic_error(
        "a test labelled unit starts a program on a pseudo-terminal: add its name to "
        "PARROTLY_PTY_TESTS in tests/CMakeLists.txt");
  }
  winsize size{};
  repeater_.any_character = options.repeats_any_character;
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  Check(::openpty(&master_, &slave_, nullptr, nullptr, &size) == 0, "openpty");
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  ::fcntl(master_, F_SETFL, O_NONBLOCK);
  // Taken before the child exists, so these are the untouched modes that ResetModes restores and
  // ModesRestored compares with.
  Check(::tcgetattr(slave_, &modes_before_) == 0, "tcgetattr");

  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  // Static because libvterm keeps the pointer and does not copy the table. The terminals can share
  // it, since the object itself travels in the user pointer.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.movecursor = EmulatorCallbacks::MoveCursor;
    c.settermprop = EmulatorCallbacks::SetTermProp;
    c.bell = EmulatorCallbacks::Bell;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // An alternate screen (smcup, rmcup) as xterm has it.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);

  int child_in = -1;
  int child_out = -1;
  int child_err = -1;
  if (options.stdin_piped) MakePipe(child_in, input_);
  if (options.stdout_piped) MakePipe(output_pipe_, child_out);
  // Made even when standard error goes to the terminal; the child's end then closes at exec and
  // the pipe just reads as ended.
  MakePipe(error_pipe_, child_err);
  // Pump reads until nothing is left, which would block on a descriptor without this flag.
  if (output_pipe_ >= 0) ::fcntl(output_pipe_, F_SETFL, O_NONBLOCK);
  ::fcntl(error_pipe_, F_SETFL, O_NONBLOCK);

  // Everything the child needs is made before the fork: after it only
  // async-signal-safe calls are allowed.
  std::vector<std::string> args{options.binary};
  args.insert(args.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so args must not change from here to the exec.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // A settings file the developer's own environment names never reaches the
  // program.
  std::vector<std::string> env_strings{"TERM=xterm-256color", "LC_ALL=C.UTF-8",
                                       "PARROTLY_SETTINGS="};
  for (char** e = environ; *e != nullptr; ++e) env_strings.emplace_back(*e);
  // Put in front after the inherited variables went to the back, so the order of precedence is the
  // test's own, the fixed ones above, then the inherited.
  env_strings.insert(env_strings.begin(), options.environment.begin(), options.environment.end());
  // The first of each name wins.
  std::vector<std::string> names;
  std::vector<char*> envp;
  for (auto& e : env_strings) {
    const std::string name = e.substr(0, e.find('='));
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    names.push_back(name);
    // An empty value removes a variable: the name is already noted, so "PARROTLY_SETTINGS=" is
    // left out itself and also keeps the inherited one out.
    if (e.size() > name.size() + 1) envp.push_back(e.data());
  }
  envp.push_back(nullptr);
  const std::string directory = options.working_directory.string();
  const bool controlling = options.controlling_terminal;
  const std::vector<int> closed = options.closed_descriptors;
  const bool stderr_on_terminal = options.stderr_on_terminal;
  const long file_size_limit = options.file_size_limit;

  started_at_ = std::chrono::steady_clock::now();
  pid_ = ::fork();
  Check(pid_ >= 0, "fork");
  if (pid_ == 0) {
    ::setsid();
    // Works only after setsid, which leaves the child leading a session without a terminal. As the
    // controlling terminal, the slave can send it SIGWINCH and the signals of keys such as Ctrl-C.
    if (controlling) ::ioctl(slave_, TIOCSCTTY, 0);
    ::dup2(child_in >= 0 ? child_in : slave_, STDIN_FILENO);
    ::dup2(child_out >= 0 ? child_out : slave_, STDOUT_FILENO);
    ::dup2(stderr_on_terminal ? slave_ : child_err, STDERR_FILENO);
    // After the dup2 calls, so that a test can start the program even without one of its standard
    // descriptors.
    for (const int fd : closed) ::close(fd);
    // A blocked signal stays blocked across fork and exec, so the mask of the test process is
    // cleared here.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // _exit leaves the parent's buffers and exit handlers alone. A failed setup shows as an exit
    // code: 126 for the folder, 125 for the size limit, 127 for the exec.
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    if (file_size_limit >= 0) {
      const rlimit limit{static_cast<rlim_t>(file_size_limit),
                         static_cast<rlim_t>(file_size_limit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  // While the parent held the child's ends, the pipes it reads would never come to their end. The
  // slave stays open here on purpose: the modes are read and set through it.
  if (child_in >= 0) ::close(child_in);
  if (child_out >= 0) ::close(child_out);
  ::close(child_err);
  // The descriptor becomes readable when the process ends, which wakes the poll in Pump before its
  // timeout. If it cannot be had it is -1, and poll passes over it.
  if (options.end_wakes_at_once) pid_fd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

// Replaces the repeat sequence ESC [ n b by n copies of the last character: "A" and then ESC [ 3 b
// come out as "AAAA". Other sequences pass unchanged. Both pending and last outlive the call, so a
// sequence or a UTF-8 character may be split between two reads.
std::string PtyTerminal::Repeater::Filter(std::string_view bytes) {
  std::string out;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (!pending.empty() && pending[0] == '\x1b') {
      pending += ch;
      if (pending.size() == 2 && ch != '[') {
        out += pending;  // a two-byte escape
        pending.clear();
      } else if (pending.size() > 2 && b >= 0x40 && b <= 0x7e) {
        // What stands between "ESC [" and the final byte: for ESC [ 1 2 b pending has five bytes,
        // and the two from offset 2 are the number.
        const std::string_view params(pending.data() + 2, pending.size() - 3);
        if (ch == 'b' && params.find_first_not_of("0123456789") == std::string_view::npos) {
          // Without a number the character is repeated once.
          const int count = params.empty() ? 1 : std::stoi(std::string(params));
          for (int i = 0; i < count; ++i) out += last;
        } else {
          out += pending;
        }
        pending.clear();
      }
      continue;
    }
    if (b == 0x1b) {
      out += pending;
      pending = "\x1b";
      continue;
    }
    if (b < 0x20 || b == 0x7f) {
      out += ch;
      continue;
    }
    // A graphic character: ASCII, or UTF-8 gathered until it is whole.
    if (b >= 0x80 && b < 0xc0 && !pending.empty()) {
      pending += ch;
    } else {
      pending = std::string(1, ch);
    }
    const auto lead = static_cast<unsigned char>(pending[0]);
    // The first byte tells the length: 0xE2, which starts the line-drawing characters, means three
    // bytes.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    if (pending.size() >= length) {
      // Unless any_character is set, only a one-byte character can be repeated; after a longer one
      // last is empty and a repeat adds nothing.
      last = any_character || pending.size() == 1 ? pending : "";
      out += pending;
      pending.clear();
    }
  }
  return out;
}

PtyTerminal::~PtyTerminal() {
  if (!exited_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    // SIGKILL cannot be caught, so this blocking wait comes to an end, and no zombie is left
    // behind.
    Reap(true);
  }
  CloseFd(input_);
  CloseFd(output_pipe_);
  CloseFd(error_pipe_);
  CloseFd(master_);
  CloseFd(slave_);
  CloseFd(pid_fd_);
  if (vterm_ != nullptr) vterm_free(vterm_);
}

void PtyTerminal::Type(std::string_view bytes) {
  const int fd = input_ >= 0 ? input_ : master_;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      // The terminal takes no more keys for now. The program may itself be stuck writing, so its
      // output is read to let it get back to its input.
      Pump(10);
    } else if (n < 0 && errno != EINTR) {
      // With any other error, as after HangUp, the rest of the keys is dropped.
      return;
    }
  }
}

// The program finds the end of its input after reading what the pipe still holds. Later calls of
// Type go to the terminal.
void PtyTerminal::CloseInput() {
  CloseFd(input_);
}

void PtyTerminal::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  // The emulator changes first, so what the program draws on SIGWINCH meets a screen of the new
  // size.
  vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
}

void PtyTerminal::Signal(int signal_number) {
  // Once the child is reaped its number may belong to another process, so nothing is sent.
  if (!exited_) ::kill(pid_, signal_number);
}

void PtyTerminal::HangUp() {
  // Takes what has already been written, which could not be read once the master is closed.
  Pump(0);
  CloseFd(master_);
  CloseFd(slave_);
  CloseFd(pid_fd_);
}

// Holds the terminal's output as Ctrl-S would, so the program's writes get stuck until
// ResumeOutput.
void PtyTerminal::StopOutput() {
  ::tcflow(slave_, TCOOFF);
}

void PtyTerminal::ResumeOutput() {
  ::tcflow(slave_, TCOON);
}

namespace {

// Writes to the terminal or pipe at `path` until it takes no more.
void Fill(const std::string& path) {
  // A writer of its own, non-blocking: the flag on the program's descriptor
  // would be the program's too.
  const int filler = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  Check(filler >= 0, "open a writer to fill");
  const std::string block(4096, '.');
  // The kernel moves what is written on to the reading side in the
  // background, which makes room again for a while.
  pollfd room{filler, POLLOUT, 0};
  // Full means that no room has appeared for 100 ms, not just that one write was refused.
  do {
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    // Single bytes fill the space that is too small for a whole block.
    while (::write(filler, block.data(), 1) > 0) {
    }
  } while (::poll(&room, 1, 100) > 0);
  ::close(filler);
}

}  // namespace

void PtyTerminal::FillOutput() {
  Fill(::ptsname(master_));
}

void PtyTerminal::FillErrorPipe() {
  // Opening the read end's entry in /proc for writing gives a new writer on the same pipe; the
  // parent has closed its own.
  Fill("/proc/self/fd/" + std::to_string(error_pipe_));
}

// Speaks of piped input only: without a pipe, or after CloseInput, the answer is false.
bool PtyTerminal::KeysTaken() const {
  int waiting = 0;
  return input_ >= 0 && ::ioctl(input_, FIONREAD, &waiting) == 0 && waiting == 0;
}

// Waits without calling Pump, so the output stays in the kernel and a program that fills it
// remains blocked. The condition is asked before the exit is looked at, so one that came true as
// the program ended still counts.
bool PtyTerminal::WaitUnread(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    Reap(false);
    if (done()) return true;
    if (exited_) return false;
    if (std::chrono::steady_clock::now() >= deadline) return done();
    ::poll(nullptr, 0, 1);
  }
}

void PtyTerminal::ResetModes() {
  ::tcsetattr(slave_, TCSANOW, &modes_before_);
}

// Collects the child once, with its status and resource use. While it still runs, WNOHANG makes
// wait4 return 0 and nothing changes.
void PtyTerminal::Reap(bool block) {
  if (exited_ || pid_ <= 0) return;
  int status = 0;
  const pid_t r = ::wait4(pid_, &status, block ? 0 : WNOHANG, &usage_);
  if (r == pid_) {
    ended_at_ = std::chrono::steady_clock::now();
    exited_ = true;
    status_ = status;
  }
}

void PtyTerminal::Pump(int timeout_ms) {
  // poll ignores negative descriptors, so closed ones need no special case. The process descriptor
  // is dropped after the exit because it stays readable and would end each poll at once.
  pollfd fds[4] = {{master_, POLLIN, 0},
                   {output_pipe_, POLLIN, 0},
                   {error_pipe_, POLLIN, 0},
                   {exited_ ? -1 : pid_fd_, POLLIN, 0}};
  if (::poll(fds, 4, timeout_ms) <= 0) return;
  char buffer[8192];
  if (master_ >= 0 && (fds[0].revents & POLLIN)) {
    ssize_t n;
    while ((n = ::read(master_, buffer, sizeof buffer)) > 0) {
      last_output_at_ = std::chrono::steady_clock::now();
      output_.append(buffer, static_cast<std::size_t>(n));
      Emulate({buffer, static_cast<std::size_t>(n)});
    }
  }
  if (fds[3].revents != 0) Reap(false);
  // Takes the descriptor by reference to close it at its end; an ended pipe left open would wake
  // each later poll. A hang-up without data also counts as a reason to read.
  auto drain = [&](int& fd, short revents, std::string& into) {
    if (fd < 0 || revents == 0) return;
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
      into.append(buffer, static_cast<std::size_t>(n));
    if (n == 0) CloseFd(fd);
  };
  drain(output_pipe_, fds[1].revents, piped_output_);
  drain(error_pipe_, fds[2].revents, error_output_);
}

// For a wine console the full reset ESC [ m is turned into ESC [ 39 m, which resets the foreground
// alone, so a background colour stays as it was.
void PtyTerminal::Emulate(std::string_view bytes) {
  if (!wine_console_) {
    const std::string shown = repeater_.Filter(bytes);
    vterm_input_write(vterm_, shown.data(), shown.size());
    return;
  }
  std::string text = held_ + std::string(bytes);
  held_.clear();
  static constexpr std::string_view kReset = "\x1b[m";
  // Steps over the five bytes just put in.
  for (std::size_t at = 0; (at = text.find(kReset, at)) != std::string::npos; at += 5) {
    text.replace(at, kReset.size(), "\x1b[39m");
  }
  // A reset may be cut off at the end; it is finished by the next read.
  for (std::size_t keep = 2; keep >= 1; --keep) {
    if (text.size() >= keep &&
        text.compare(text.size() - keep, keep, kReset.substr(0, keep)) == 0) {
      held_ = text.substr(text.size() - keep);
      text.resize(text.size() - keep);
      break;
    }
  }
  const std::string shown = repeater_.Filter(text);
  vterm_input_write(vterm_, shown.data(), shown.size());
}

// False means that the condition did not hold by the timeout or by the program's end. Each round
// waits at most 10 ms, so a condition that does not depend on output is noticed soon as well.
bool PtyTerminal::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (exited_) {
      // Whatever the program wrote before it ended is still to be read.
      Pump(0);
      Pump(0);
      return done();
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Pump(10);
    Reap(false);
  }
}

bool PtyTerminal::WaitForText(int row, int column, std::string_view text,
                              std::chrono::milliseconds timeout) {
  return WaitUntil(
      [&] {
        const std::string shown = RowText(row);
        // Column 1 is offset 0. RowText gives one byte a cell, so the text has to be in CP437, not
        // UTF-8.
        return shown.compare(static_cast<std::size_t>(column - 1), text.size(), text) == 0;
      },
      timeout);
}

bool PtyTerminal::WaitForExit(std::chrono::milliseconds timeout) {
  // The condition is never true, so this reads on until the exit or the timeout, and the program
  // cannot get stuck on a full terminal.
  WaitUntil([] { return false; }, timeout);
  return exited_;
}

void PtyTerminal::Settle(std::chrono::milliseconds time) {
  // Returns early if the program ends.
  WaitUntil([] { return false; }, time);
}

ShownCell PtyTerminal::CellAt(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  ShownCell shown;
  // A cell never written to keeps the default code of ShownCell; a character that CP437 lacks
  // gives -1, which RowText shows as '?'.
  if (cell.chars[0] != 0) {
    const auto code = Cp437FromUnicode(cell.chars[0]);
    shown.code = code ? *code : -1;
  }
  shown.fore = DosColour(cell.fg, true);
  shown.back = DosColour(cell.bg, false);
  shown.blink = cell.attrs.blink != 0;
  return shown;
}

std::string PtyTerminal::RowText(int row) const {
  std::string text;
  for (int c = 1; c <= columns_; ++c) {
    const int code = CellAt(row, c).code;
    text += code < 0 ? '?' : static_cast<char>(code);
  }
  return text;
}

// The first such row from the top, or 0 when there is none.
int PtyTerminal::RowWith(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row) {
    if (RowText(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

bool PtyTerminal::WaitingInPoll() const {
  if (exited_) return false;
  // Names the kernel function the process sleeps in. If it cannot be read the line is empty and
  // the answer is false.
  std::ifstream wchan("/proc/" + std::to_string(pid_) + "/wchan");
  std::string where;
  std::getline(wchan, where);
  return where.find("poll") != std::string::npos;
}

namespace {

// The process sits in poll() for a descriptor to take bytes (a write the
// terminal cannot take yet): the descriptors it polls, read from its memory.
bool PollsForOutput(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string fds;
  std::string nfds;
  // A process that is running shows only a word here, so reading the number fails and it counts as
  // not polling.
  if (!(file >> number >> fds >> nfds)) return false;
  const std::size_t count = std::stoull(nfds, nullptr, 16);
  if (count == 0 || count > 16) return false;
  std::vector<pollfd> polled(count);
  const int mem = ::open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  if (mem < 0) return false;
  const std::size_t bytes = count * sizeof(pollfd);
  const bool read =
      ::pread(mem, polled.data(), bytes, static_cast<off_t>(std::stoull(fds, nullptr, 16))) ==
      static_cast<ssize_t>(bytes);
  ::close(mem);
  return read && std::any_of(polled.begin(), polled.end(),
                             [](const pollfd& p) { return (p.events & POLLOUT) != 0; });
}

}  // namespace

// A sleeping program is not enough: output still unread at the master, or a poll that waits to
// write, means that it has more to show.
bool PtyTerminal::Idle() const {
  int unread = 0;
  return WaitingWithoutTimeout() && ::ioctl(master_, FIONREAD, &unread) == 0 && unread == 0 &&
         !PollsForOutput(pid_);
}

// Like Idle, but a poll with a timeout counts too.
bool PtyTerminal::IdleInPoll() const {
  int unread = 0;
  return WaitingInPoll() && ::ioctl(master_, FIONREAD, &unread) == 0 && unread == 0 &&
         !PollsForOutput(pid_);
}

bool PtyTerminal::WaitingForKey() const {
  if (exited_) return false;
  // "number arg1 ...": read(fd, ...) with fd 0, or poll() and ppoll().
  std::ifstream file("/proc/" + std::to_string(pid_) + "/syscall");
  long number = -1;
  std::string fd;
  if (!(file >> number >> fd)) return false;
  // Descriptor 0 only; a read of some other file is not a wait for a key.
  const bool reads = number == SYS_read && std::stoull(fd, nullptr, 16) == 0;
  int unread = 0;
  return (reads || WaitingInPoll()) && ::ioctl(master_, FIONREAD, &unread) == 0 && unread == 0;
}

bool WaitsWithoutTimeout(const std::string& syscall_file) {
  // "number arg1 arg2 ...": poll(fds, nfds, timeout), ppoll(fds, nfds, timeout*, ...).
  std::ifstream file(syscall_file);
  long number = -1;
  std::string fds;
  std::string nfds;
  std::string timeout;
  if (!(file >> number >> fds >> nfds >> timeout)) return false;
  const unsigned long long value = std::stoull(timeout, nullptr, 16);
#ifdef SYS_poll
  // The timeout is printed as raw hexadecimal: -1 may stand as 0xffffffff, and the cast to int
  // makes it negative again.
  if (number == SYS_poll) return static_cast<int>(value) < 0;
#endif
  // Here the third argument is a pointer to the timeout, and null means to wait without end.
  return number == SYS_ppoll && value == 0;
}

bool WaitsInPoll(const std::string& syscall_file) {
  std::ifstream file(syscall_file);
  long number = -1;
  if (!(file >> number)) return false;
#ifdef SYS_poll
  if (number == SYS_poll) return true;
#endif
  return number == SYS_ppoll;
}

bool PtyTerminal::WaitingWithoutTimeout() const {
  return !exited_ && WaitsWithoutTimeout("/proc/" + std::to_string(pid_) + "/syscall");
}

namespace {

// One count of /proc/PID/io ("rchar:", "syscw:"); 0 when it cannot be read.
std::uint64_t IoCount(pid_t pid, std::string_view field) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  std::uint64_t value = 0;
  while (io >> name >> value) {
    if (name == field) return value;
  }
  return 0;
}

}  // namespace

// Counts what all read calls returned, files included, so it is the difference between two
// readings that tells something.
std::uint64_t PtyTerminal::BytesRead() const {
  return IoCount(pid_, "rchar:");
}

std::uint64_t PtyTerminal::WritesTried() const {
  return IoCount(pid_, "syscw:");
}

double PtyTerminal::CpuSeconds() const {
  clockid_t clock;
  timespec t{};
  // The clock belongs to the child, so -1 is the answer once it has been reaped.
  if (::clock_getcpuclockid(pid_, &clock) != 0 || ::clock_gettime(clock, &t) != 0) return -1;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// -1 while the program runs and also when a signal ended it; term_signal tells the two apart.
int PtyTerminal::exit_code() const {
  return exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

int PtyTerminal::term_signal() const {
  return exited_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
}

termios PtyTerminal::Modes() const {
  termios now{};
  ::tcgetattr(slave_, &now);
  return now;
}

bool PtyTerminal::ModesRestored() const {
  termios now{};
  if (::tcgetattr(slave_, &now) != 0) return false;
  // Compared field by field, since bytes of the structure outside these fields need not match.
  return now.c_iflag == modes_before_.c_iflag && now.c_oflag == modes_before_.c_oflag &&
         now.c_cflag == modes_before_.c_cflag && now.c_lflag == modes_before_.c_lflag &&
         std::memcmp(now.c_cc, modes_before_.c_cc, sizeof now.c_cc) == 0 &&
         cfgetispeed(&now) == cfgetispeed(&modes_before_) &&
         cfgetospeed(&now) == cfgetospeed(&modes_before_);
}

// The low four bits are the foreground, the next three the background, the top one blink: 0x9E
// gives 14 on 1, blinking. Code 0 looks like a space.
ShownCell Shown(const Cell& cell) {
  return {cell.code == 0 ? 32 : cell.code, cell.attribute & 0x0f, (cell.attribute >> 4) & 0x07,
          (cell.attribute & 0x80) != 0};
}

std::string ShownDifferences(const PtyTerminal& t, const Frame& frame, int first_row,
                             int last_row) {
  constexpr int kShown = 10;
  // A shorter terminal shows the end of the model: with four rows fewer than kScreenRows, model
  // row 5 is its row 1.
  const int first_shown = kScreenRows - std::min(t.rows(), kScreenRows) + 1;
  std::ostringstream out;
  int count = 0;
  for (int r = std::max(first_row, first_shown); r <= last_row; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      const ShownCell want = Shown(frame.At(r, c));
      const ShownCell got = t.CellAt(r - first_shown + 1, c);
      // count goes up only for cells that differ. The first ten are described, the rest just
      // counted for the last line.
      if (LooksSame(want, got) || ++count > kShown) continue;
      out << "model row " << r << " col " << c << ": want " << want.code << " " << want.fore << "/"
          << want.back << (want.blink ? " blink" : "") << ", got " << got.code << " " << got.fore
          << "/" << got.back << (got.blink ? " blink" : "") << "\n";
    }
  }
  if (count > kShown) out << "... " << count << " cells differ\n";
  return out.str();
}

}  // namespace parrotly::testing
