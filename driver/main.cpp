// The program: the terminal front end around one run of the main sequence.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>

#include "console/failure.h"
#include "console/file_system.h"
#include "console/posix_io.h"
#include "console/terminal_display.h"
#include "console/terminal_guard.h"
#include "console/terminal_keyboard.h"
#include "console/text_files.h"
#include "console/text_screen.h"
#include "driver/main_sequence.h"
#include "driver/program.h"

namespace {

using namespace parrotly;

// Standard output that is the screen: bytes land in the model at the cursor,
// as a DOS program's output would.
class ScreenOutput : public StandardOutput {
 public:
  explicit ScreenOutput(TextScreen& screen) : screen_(screen) {}
  void Write(std::string_view bytes) override { screen_.WriteConsoleOutput(bytes); }

 private:
  TextScreen& screen_;
};

// Standard output redirected: the bytes as they are.
class RawOutput : public StandardOutput {
 public:
  void Write(std::string_view bytes) override {
    if (!failed_) failed_ = !WriteAll(STDOUT_FILENO, bytes);
  }

 private:
  bool failed_ = false;  // a closed pipe: the run goes on, unheard
};

bool SameTerminal(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_rdev == sb.st_rdev;
}

// Closes the screen terminal opened for the run.
struct OwnedFd {
  int fd = -1;
  ~OwnedFd() {
    if (fd >= 0) ::close(fd);
  }
};

// Ends the display on every way out of the run, exceptions included.
struct DisplayEnd {
  TerminalDisplay& display;
  ~DisplayEnd() { display.End(); }
};

std::string CommandLine(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

void Run(const std::string& command_line) {
  // A closed pipe on standard output must not kill the run: its exit code is 0.
  std::signal(SIGPIPE, SIG_IGN);

  const bool keyboard_is_terminal = ::isatty(STDIN_FILENO) == 1;
  const bool stdout_is_terminal = ::isatty(STDOUT_FILENO) == 1;
  OwnedFd tty;
  int screen_fd = -1;
  if (stdout_is_terminal) {
    screen_fd = STDOUT_FILENO;
  } else {
    tty.fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    screen_fd = tty.fd;
  }
  const bool console_in_and_out =
      keyboard_is_terminal && stdout_is_terminal && SameTerminal(STDIN_FILENO, STDOUT_FILENO);

  TerminalGuard guard(
      keyboard_is_terminal ? STDIN_FILENO : screen_fd,
      keyboard_is_terminal ? TerminalGuard::Mode::kKeyboard : TerminalGuard::Mode::kScreenOnly,
      screen_fd);
  TerminalDisplay display(screen_fd);
  DisplayEnd display_end{display};
  TerminalKeyboard keyboard(STDIN_FILENO, keyboard_is_terminal, &guard);

  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  if (error) current = "/";
  HostFileSystem file_system("/", current);
  TextFiles files(file_system);
  TextScreen screen(display, keyboard);
  ScreenOutput screen_output(screen);
  RawOutput raw_output;
  // The program-wide values start at their defaults; only the console is named.
  Program program{
      .screen = screen,
      .files = files,
      .standard_output =
          stdout_is_terminal ? static_cast<StandardOutput&>(screen_output) : raw_output,
      .console_in_and_out = console_in_and_out,
  };

  try {
    RunMainSequence(program, command_line);
  } catch (const RunStopped&) {
    // The run was stopped from outside; the last frame still goes out.
  }
  screen.Present();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command_line = CommandLine(argc, argv);
  try {
    Run(command_line);
  } catch (...) {
    // The terminal is already restored by the unwinding; now fail loudly.
    throw;
  }
  return 0;
}
