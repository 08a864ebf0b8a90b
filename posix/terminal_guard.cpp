// SPDX-License-Identifier: MIT
#include "posix/terminal_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <utility>

namespace parrotly {

namespace {

// The state the signal handlers reach. Set before the handlers are installed
// and cleared after they are removed, so a handler never sees it half made.
volatile std::sig_atomic_t g_stop_requested = 0;  // the stop signal's number
volatile std::sig_atomic_t g_interrupted = 0;
volatile std::sig_atomic_t g_suspend_requested = 0;
volatile std::sig_atomic_t g_continued = 0;
volatile std::sig_atomic_t g_resized = 0;
int g_wake_write = -1;
int g_terminal_fd = -1;
int g_screen_fd = -1;
// What leaves the alternate screen; its size is 0 while the screen is not in
// it, and while the text changes.
const char* g_alternate_leave = nullptr;
volatile std::sig_atomic_t g_alternate_leave_size = 0;
const char* g_screen_reset = nullptr;
std::size_t g_screen_reset_size = 0;
volatile std::sig_atomic_t g_have_saved_modes = 0;
termios g_saved_modes{};
bool g_guard_active = false;

// What the run does with each signal it takes. The job control signals do not
// restart an interrupted call, so a write to a terminal that stops a
// background job gives way.
enum class Action { kRedraw, kStop, kInterrupt, kSuspend, kContinue };
struct Wakening {
  int signal_number;
  Action action;
};
constexpr std::array<Wakening, 9> kWakeSignals{{
    {SIGWINCH, Action::kRedraw},
    {SIGTERM, Action::kStop},
    {SIGHUP, Action::kStop},
    {SIGQUIT, Action::kStop},
    {SIGINT, Action::kInterrupt},
    {SIGTSTP, Action::kSuspend},
    {SIGTTIN, Action::kSuspend},
    {SIGTTOU, Action::kSuspend},
    {SIGCONT, Action::kContinue},
}};
constexpr std::array<int, 3> kJobSignals{SIGTSTP, SIGTTIN, SIGTTOU};

// The signals whose default action ends the process, besides those above,
// SIGPIPE (ignored: a closed pipe must not change the exit code) and SIGXFSZ
// (ignored: a file-size limit is a failed write, and the old reply stays).
// The real-time signals are added at run time.
constexpr std::array<int, 16> kFatalSignals{
    SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,  SIGILL,    SIGTRAP, SIGSYS, SIGUSR1,
    SIGUSR2, SIGALRM, SIGXCPU, SIGPROF, SIGVTALRM, SIGIO,   SIGPWR, SIGSTKFLT,
};

// Indexed by signal number: what was there before the guard.
struct sigaction g_previous[NSIG];
bool g_installed[NSIG];

// Reads and clears a flag a handler sets. A second signal of the kind that
// comes between the two steps counts with the first, as signals do.
bool TakeFlag(volatile std::sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

Action ActionOf(int signal_number) {
  for (const Wakening& w : kWakeSignals) {
    if (w.signal_number == signal_number) return w.action;
  }
  return Action::kRedraw;
}

void OnWakeSignal(int signal_number) {
  const int saved_errno = errno;
  switch (ActionOf(signal_number)) {
    case Action::kStop:
      g_stop_requested = signal_number;
      break;
    case Action::kInterrupt:
      g_interrupted = 1;
      break;
    case Action::kSuspend:
      g_suspend_requested = 1;
      break;
    case Action::kContinue:
      g_continued = 1;
      break;
    case Action::kRedraw:
      g_resized = 1;
      break;
  }
  if (g_wake_write >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(g_wake_write, &byte, 1);  // full pipe: already awake
  }
  errno = saved_errno;
}

void OnFatalSignal(int signal_number) {
  if (g_have_saved_modes) ::tcsetattr(g_terminal_fd, TCSANOW, &g_saved_modes);
  if (g_screen_fd >= 0 && g_alternate_leave_size > 0) {
    [[maybe_unused]] const ssize_t n =
        ::write(g_screen_fd, g_alternate_leave, static_cast<std::size_t>(g_alternate_leave_size));
  }
  if (g_screen_fd >= 0 && g_screen_reset_size > 0) {
    [[maybe_unused]] const ssize_t n = ::write(g_screen_fd, g_screen_reset, g_screen_reset_size);
  }
  // Hand the signal on to whoever had it before (the default action, or a
  // sanitizer's report), which ends the process.
  ::sigaction(signal_number, &g_previous[signal_number], nullptr);
  ::raise(signal_number);
}

void Install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(signal_number, &action,
              g_installed[signal_number] ? nullptr : &g_previous[signal_number]);
  g_installed[signal_number] = true;
}

int WakeFlags(int signal_number) {
  const Action a = ActionOf(signal_number);
  return a == Action::kSuspend ? 0 : SA_RESTART;
}

void SetDefault(int signal_number) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

TerminalGuard::TerminalGuard(int terminal_fd, Mode mode, int screen_fd, std::string screen_reset)
    : screen_reset_(std::move(screen_reset)) {
  if (g_guard_active) std::abort();  // a second guard would fight over the handlers
  g_guard_active = true;
  g_stop_requested = 0;
  g_interrupted = 0;
  g_suspend_requested = 0;
  g_continued = 0;
  g_resized = 0;

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    wake_read_ = fds[0];
    g_wake_write = fds[1];
  }

  g_screen_fd = screen_fd;
  g_screen_reset = screen_reset_.data();
  g_screen_reset_size = screen_reset_.size();
  if (terminal_fd >= 0 && ::isatty(terminal_fd) && ::tcgetattr(terminal_fd, &g_saved_modes) == 0) {
    g_terminal_fd = terminal_fd;
    run_modes_ = g_saved_modes;
    if (mode == Mode::kKeyboard) {
      ::cfmakeraw(&run_modes_);
    } else {
      run_modes_.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
    }
    run_modes_.c_cc[VMIN] = 1;
    run_modes_.c_cc[VTIME] = 0;
    g_have_saved_modes = 1;
    modes_changed_ = ::tcsetattr(terminal_fd, TCSANOW, &run_modes_) == 0;
  }

  for (const Wakening& w : kWakeSignals) {
    Install(w.signal_number, OnWakeSignal, WakeFlags(w.signal_number));
  }
  // One call a signal: the handler goes in and what was there comes out; a
  // signal the run was started ignoring is put back to be ignored. They wait
  // meanwhile, so none meets the handler it was not meant to.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::sigprocmask(SIG_SETMASK, &all, &before);
  auto fatal = [](int s) {
    Install(s, OnFatalSignal, SA_NODEFER);
    if (g_previous[s].sa_handler == SIG_IGN) {
      ::sigaction(s, &g_previous[s], nullptr);
      g_installed[s] = false;
    }
  };
  for (int s : kFatalSignals) fatal(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) fatal(s);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

TerminalGuard::~TerminalGuard() {
  Restore();
  for (int s = 1; s < NSIG; ++s) {
    if (g_installed[s]) ::sigaction(s, &g_previous[s], nullptr);
    g_installed[s] = false;
  }
  if (g_wake_write >= 0) ::close(g_wake_write);
  if (wake_read_ >= 0) ::close(wake_read_);
  g_wake_write = -1;
  g_screen_fd = -1;
  g_alternate_leave_size = 0;
  g_alternate_leave = nullptr;
  g_screen_reset_size = 0;
  g_screen_reset = nullptr;
  g_guard_active = false;
}

void TerminalGuard::Restore() {
  if (restored_) return;
  restored_ = true;
  if (g_have_saved_modes) {
    // The handlers must not restore modes that are already back.
    g_have_saved_modes = 0;
    ::tcsetattr(g_terminal_fd, TCSANOW, &g_saved_modes);
    g_terminal_fd = -1;
  }
}

void TerminalGuard::SetRunModes() {
  // Setting the modes from the background stops the job until it is in the
  // foreground again (SIGTTOU's default action), rather than waking the run.
  for (int s : kJobSignals) SetDefault(s);
  while (::tcsetattr(g_terminal_fd, TCSANOW, &run_modes_) != 0 && errno == EINTR) {
  }
  for (int s : kJobSignals) Install(s, OnWakeSignal, WakeFlags(s));
}

void TerminalGuard::Suspend() {
  g_suspend_requested = 0;
  const bool have_modes = g_have_saved_modes != 0 && !restored_;
  if (have_modes) {
    g_have_saved_modes = 0;
    ::tcsetattr(g_terminal_fd, TCSANOW, &g_saved_modes);
  }
  for (int s : kJobSignals) SetDefault(s);
  // The whole job stops, as it does for the suspend key in cooked mode; in a
  // job that no shell controls the stop is discarded and the run goes on.
  ::kill(0, SIGTSTP);
  if (have_modes) {
    g_have_saved_modes = 1;
    SetRunModes();
  } else {
    for (int s : kJobSignals) Install(s, OnWakeSignal, WakeFlags(s));
  }
  g_continued = 0;
  g_suspend_requested = 0;
}

void TerminalGuard::SetAlternateScreenLeave(const std::string& leave) {
  if (leave == alternate_screen_leave_) return;
  g_alternate_leave_size = 0;
  alternate_screen_leave_ = leave;
  g_alternate_leave = alternate_screen_leave_.data();
  g_alternate_leave_size = static_cast<std::sig_atomic_t>(alternate_screen_leave_.size());
}

void TerminalGuard::RetakeModes() {
  if (g_have_saved_modes != 0 && !restored_) SetRunModes();
}

int TerminalGuard::suspend_character() const {
  if (g_have_saved_modes == 0 || (g_saved_modes.c_lflag & ISIG) == 0) return -1;
  const cc_t c = g_saved_modes.c_cc[VSUSP];
  if (c == _POSIX_VDISABLE) return -1;
  return c;
}

void TerminalGuard::DrainWakeUps() const {
  char buffer[64];
  while (wake_read_ >= 0 && ::read(wake_read_, buffer, sizeof buffer) > 0) {
  }
}

bool TerminalGuard::StopRequested() const {
  return g_stop_requested != 0;
}

int TerminalGuard::StopSignal() const {
  return g_stop_requested;
}

void EndBySignal(int signal_number) {
  if (signal_number == SIGQUIT) {
    // A quit that was asked for is no crash: no core dump in the reader's folder.
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
  }
  std::signal(signal_number, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal_number);
  // cppcheck-suppress unreachableCode ; raise() returns for a signal that does not end the process
  ::_exit(128 + signal_number);
}

bool TerminalGuard::TakeInterrupt() const {
  return TakeFlag(g_interrupted);
}

bool TerminalGuard::SuspendRequested() const {
  return g_suspend_requested != 0;
}

bool TerminalGuard::TakeResized() const {
  return TakeFlag(g_resized);
}

bool TerminalGuard::TakeContinued() const {
  return TakeFlag(g_continued);
}

}  // namespace parrotly
