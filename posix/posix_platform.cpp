#include "posix/posix_platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <system_error>

#include "posix/posix_io.h"

namespace parrotly {

namespace {

bool SameTerminal(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_rdev == sb.st_rdev;
}

}  // namespace

void DescriptorOutput::Write(std::string_view bytes) {
  if (!failed_) failed_ = !WriteAll(fd_, bytes);
}

PosixPlatform::PosixPlatform() : raw_output_(STDOUT_FILENO) {
  std::signal(SIGPIPE, SIG_IGN);

  const bool keyboard_is_terminal = ::isatty(STDIN_FILENO) == 1;
  stdout_is_terminal_ = ::isatty(STDOUT_FILENO) == 1;
  int screen_fd = STDOUT_FILENO;
  if (!stdout_is_terminal_) {
    tty_.Reset(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    screen_fd = tty_.get();
  }
  console_in_and_out_ =
      keyboard_is_terminal && stdout_is_terminal_ && SameTerminal(STDIN_FILENO, STDOUT_FILENO);

  guard_ = std::make_unique<TerminalGuard>(
      keyboard_is_terminal ? STDIN_FILENO : screen_fd,
      keyboard_is_terminal ? TerminalGuard::Mode::kKeyboard : TerminalGuard::Mode::kScreenOnly,
      screen_fd);
  display_ = std::make_unique<TerminalDisplay>(screen_fd);
  keyboard_ = std::make_unique<TerminalKeyboard>(STDIN_FILENO, keyboard_is_terminal, guard_.get());

  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  if (error) current = "/";
  file_system_ = std::make_unique<HostFileSystem>("/", current);
}

PosixPlatform::~PosixPlatform() {
  // The end frame goes out before the guard gives the modes back.
  display_->End();
}

StandardOutput* PosixPlatform::redirected_output() {
  return stdout_is_terminal_ ? nullptr : &raw_output_;
}

std::unique_ptr<Platform> OpenPlatform() {
  return std::make_unique<PosixPlatform>();
}

}  // namespace parrotly
