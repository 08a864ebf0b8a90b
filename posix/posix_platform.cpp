// SPDX-License-Identifier: MIT
#include "posix/posix_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "console/failure.h"
#include "console/visible_text.h"
#include "posix/locale_charset.h"
#include "posix/posix_io.h"
#include "posix/terminfo.h"

namespace parrotly {

namespace {

// Descriptors 0, 1 and 2 that the run was started without are opened on
// /dev/null before anything else is opened, so that no file of the run lands
// on them (a terminal on 1 would be overwritten by a failure report, a pipe on
// 0 would be read as keys).
void FillStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

bool SameTerminal(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_rdev == sb.st_rdev;
}

// A descriptor of the screen terminal of the run's own, non-blocking, so that
// a terminal that stops reading cannot hold a write for ever (the flag would
// be shared with the shell on the inherited one). -1 when it cannot be had.
int OpenScreenWriter(int fd) {
  constexpr int kFlags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  char name[256];
  if (::ttyname_r(fd, name, sizeof name) == 0) {
    const int opened = ::open(name, kFlags);
    if (opened >= 0) return opened;
  }
  // Another user's terminal (a run under su or sudo -u) cannot be opened by
  // its name, but it can as /dev/tty where it is the controlling terminal
  // (which tcgetsid tells).
  if (::tcgetsid(fd) == -1) return -1;
  return ::open("/dev/tty", kFlags);
}

// A non-blocking descriptor of the run's own for what fd is, where fd may
// stall: a terminal (as for the screen) or a pipe. -1 for anything else (a
// file takes its bytes) or when none can be had.
int OpenNonBlockingWriter(int fd) {
  if (::isatty(fd) == 1) return OpenScreenWriter(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) return -1;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::open(self.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

void UnblockedOutput::Write(std::string_view bytes) {
  const UniqueFd own(OpenNonBlockingWriter(fd_));
  WriteAllUnless(own.get() >= 0 ? own.get() : fd_, bytes, wake_fd_(), give_up_);
}

void DescriptorOutput::Write(std::string_view bytes) {
  if (!failed_) failed_ = !WriteAll(fd_, bytes);
}

PosixPlatform::PosixPlatform(Options options)
    : error_target_(
          STDERR_FILENO, [this] { return guard_ != nullptr ? guard_->wake_fd() : -1; },
          [this] { return guard_ != nullptr && guard_->StopRequested(); }),
      error_output_(error_target_),
      raw_output_(STDOUT_FILENO),
      program_(options.program) {
  FillStandardDescriptors();
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  const bool keyboard_is_terminal = ::isatty(STDIN_FILENO) == 1;
  keyboard_is_terminal_ = keyboard_is_terminal;
  stdout_is_terminal_ = ::isatty(STDOUT_FILENO) == 1;
  int screen_fd = STDOUT_FILENO;
  if (stdout_is_terminal_) {
    tty_.Reset(OpenScreenWriter(STDOUT_FILENO));
    if (tty_.get() >= 0) screen_fd = tty_.get();
  } else {
    tty_.Reset(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    screen_fd = tty_.get();
  }
  console_in_and_out_ =
      keyboard_is_terminal && stdout_is_terminal_ && SameTerminal(STDIN_FILENO, STDOUT_FILENO);

  const TerminalTraits traits =
      screen_fd >= 0 ? ReadTerminfo(std::getenv("TERM"), screen_fd, options.alternate_screen)
                     : TerminalTraits{};
  // A terminal that cannot place the cursor gets no escape sequences, not
  // even the reset after a fatal signal.
  guard_ = std::make_unique<TerminalGuard>(
      keyboard_is_terminal ? STDIN_FILENO : screen_fd,
      keyboard_is_terminal ? TerminalGuard::Mode::kKeyboard : TerminalGuard::Mode::kScreenOnly,
      traits.addressable ? screen_fd : -1, ScreenReset(traits));
  display_ = std::make_unique<TerminalDisplay>(screen_fd, traits, GlyphsOfLocale(), guard_.get());
  JobControl job{
      .suspend =
          [this] {
            display_->HandBack();
            guard_->Suspend();
          },
      .continued =
          [this] {
            guard_->RetakeModes();
            display_->Forget();
          },
  };
  keyboard_ = std::make_unique<TerminalKeyboard>(STDIN_FILENO, keyboard_is_terminal, guard_.get(),
                                                 std::move(job));

  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  if (error) current = "/";
  screen_fd_ = screen_fd;
  file_system_ = std::make_unique<HostFileSystem>("/", current, [this] { return StopRequested(); });
}

bool PosixPlatform::StopRequested() {
  // At a menu SIGINT is Ctrl+C, the way out; while a file is read or written
  // no key is looked at, so it ends the run as the stop signals do.
  if (guard_->StopRequested() || guard_->TakeInterrupt()) return true;
  // The terminal is looked at now and then only: each look is a system call,
  // and the file system asks before every block.
  const auto now = std::chrono::steady_clock::now();
  if (now - last_terminal_check_ < std::chrono::milliseconds(10)) return false;
  last_terminal_check_ = now;
  // The keys are heard as at a prompt: Ctrl+C breaks off the run, Ctrl+Z
  // suspends it (and the read goes on after fg).
  if (keyboard_->HearBetweenBlocks()) throw RunStopped{RunStopped::Why::kBreakWhileBusy};
  pollfd terminals[2] = {{keyboard_is_terminal_ ? STDIN_FILENO : -1, 0, 0}, {screen_fd_, 0, 0}};
  if (::poll(terminals, 2, 0) <= 0) return false;
  for (const pollfd& t : terminals) {
    if (t.fd >= 0 && (t.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
  }
  return false;
}

PosixPlatform::~PosixPlatform() {
  // The end frame goes out before the guard gives the modes back, and
  // standard error after that, while a stop can still cut it short.
  display_->End();
  guard_->Restore();
  // Said once, last: the user may not have seen the screen's edge missing.
  if (const auto& cut = display_->cut_size()) {
    error_output_.Write(MessageLine(program_, ScreenCutText(*cut)));
  }
  error_output_.Flush();
}

StandardOutput* PosixPlatform::redirected_output() {
  return stdout_is_terminal_ ? nullptr : &raw_output_;
}

std::unique_ptr<Platform> OpenPlatform() {
  return std::make_unique<PosixPlatform>();
}

std::string CommandLineText(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

std::string SoleArgument(int argc, char** argv) {
  return argc == 2 ? std::string(argv[1]) : std::string();
}

}  // namespace parrotly
