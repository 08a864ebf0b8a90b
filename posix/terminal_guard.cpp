#include "posix/terminal_guard.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace parrotly {

namespace {

// The state the signal handlers reach. Set before the handlers are installed
// and cleared after they are removed, so a handler never sees it half made.
volatile std::sig_atomic_t g_stop_requested = 0;
int g_wake_write = -1;
int g_terminal_fd = -1;
int g_screen_fd = -1;
bool g_have_saved_modes = false;
termios g_saved_modes{};
bool g_guard_active = false;

constexpr std::array<int, 5> kWakeSignals{SIGWINCH, SIGTERM, SIGHUP, SIGQUIT, SIGINT};
constexpr std::array<int, 5> kCrashSignals{SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction g_previous[kWakeSignals.size() + kCrashSignals.size()];

// Colours reset, cursor shown in the terminal's own shape, on a fresh line.
constexpr char kScreenReset[] = "\x1b[0m\x1b[0 q\x1b[?25h\r\n";

void OnWakeSignal(int signal_number) {
  const int saved_errno = errno;
  if (signal_number != SIGWINCH) g_stop_requested = 1;
  if (g_wake_write >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(g_wake_write, &byte, 1);  // full pipe: already awake
  }
  errno = saved_errno;
}

void OnCrash(int signal_number) {
  if (g_have_saved_modes) ::tcsetattr(g_terminal_fd, TCSANOW, &g_saved_modes);
  if (g_screen_fd >= 0) {
    [[maybe_unused]] const ssize_t n = ::write(g_screen_fd, kScreenReset, sizeof kScreenReset - 1);
  }
  // Hand the signal on to whoever had it before (the default action, or a
  // sanitizer's report), which ends the process.
  std::size_t slot = kWakeSignals.size();
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    if (kCrashSignals[i] == signal_number) slot = kWakeSignals.size() + i;
  }
  ::sigaction(signal_number, &g_previous[slot], nullptr);
  ::raise(signal_number);
}

}  // namespace

TerminalGuard::TerminalGuard(int terminal_fd, Mode mode, int screen_fd) {
  if (g_guard_active) std::abort();  // a second guard would fight over the handlers
  g_guard_active = true;
  g_stop_requested = 0;

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    wake_read_ = fds[0];
    g_wake_write = fds[1];
  }

  g_screen_fd = screen_fd;
  if (terminal_fd >= 0 && ::isatty(terminal_fd) && ::tcgetattr(terminal_fd, &g_saved_modes) == 0) {
    g_terminal_fd = terminal_fd;
    g_have_saved_modes = true;
    termios run = g_saved_modes;
    if (mode == Mode::kKeyboard) {
      ::cfmakeraw(&run);
    } else {
      run.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
    }
    run.c_cc[VMIN] = 1;
    run.c_cc[VTIME] = 0;
    modes_changed_ = ::tcsetattr(terminal_fd, TCSANOW, &run) == 0;
  }

  std::size_t i = 0;
  for (int s : kWakeSignals) {
    struct sigaction action {};
    action.sa_handler = OnWakeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(s, &action, &g_previous[i++]);
  }
  for (int s : kCrashSignals) {
    struct sigaction action {};
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    ::sigaction(s, &action, &g_previous[i++]);
  }
}

TerminalGuard::~TerminalGuard() {
  Restore();
  std::size_t i = 0;
  for (int s : kWakeSignals) ::sigaction(s, &g_previous[i++], nullptr);
  for (int s : kCrashSignals) ::sigaction(s, &g_previous[i++], nullptr);
  if (g_wake_write >= 0) ::close(g_wake_write);
  if (wake_read_ >= 0) ::close(wake_read_);
  g_wake_write = -1;
  g_screen_fd = -1;
  g_guard_active = false;
}

void TerminalGuard::Restore() {
  if (restored_) return;
  restored_ = true;
  if (g_have_saved_modes) {
    // The crash handler must not restore modes that are already back.
    g_have_saved_modes = false;
    ::tcsetattr(g_terminal_fd, TCSANOW, &g_saved_modes);
    g_terminal_fd = -1;
  }
}

void TerminalGuard::DrainWakeUps() const {
  char buffer[64];
  while (wake_read_ >= 0 && ::read(wake_read_, buffer, sizeof buffer) > 0) {
  }
}

bool TerminalGuard::StopRequested() const {
  return g_stop_requested != 0;
}

}  // namespace parrotly
