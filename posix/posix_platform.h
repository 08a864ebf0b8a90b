// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "console/platform.h"
#include "posix/host_file_system.h"
#include "posix/posix_environment.h"
#include "posix/terminal_display.h"
#include "posix/terminal_guard.h"
#include "posix/terminal_keyboard.h"
#include "posix/unique_fd.h"

namespace parrotly {

// Standard output redirected to a file or pipe: the bytes as they are.
class DescriptorOutput : public StandardOutput {
 public:
  explicit DescriptorOutput(int fd) : fd_(fd) {}
  void Write(std::string_view bytes) override;

 private:
  int fd_;
  bool failed_ = false;  // a closed pipe: the run goes on, unheard
};

// Standard error: written without blocking on a terminal or pipe that has
// stopped reading. It waits on the descriptor and on the run's wake-up pipe,
// and gives up with the rest unwritten as soon as give_up holds (a stop).
class UnblockedOutput : public StandardOutput {
 public:
  UnblockedOutput(int fd, std::function<int()> wake_fd, std::function<bool()> give_up)
      : fd_(fd), wake_fd_(std::move(wake_fd)), give_up_(std::move(give_up)) {}
  void Write(std::string_view bytes) override;

 private:
  int fd_;
  std::function<int()> wake_fd_;
  std::function<bool()> give_up_;
};

// The run on a POSIX terminal. The keys come from standard input (a terminal
// in raw mode, or a pipe or file of keys); the screen is standard output when
// that is a terminal, else /dev/tty, else nowhere. Drive C:\ is / and the
// current directory is the process's. SIGPIPE is ignored, so a closed pipe on
// standard output cannot end the run with another exit code; SIGXFSZ too, so
// that a file-size limit is a failed write. The terminal is given back (the
// end frame, then its modes) when the platform goes, and then what went to
// standard error is written.
class PosixPlatform : public Platform {
 public:
  struct Options {
    // The screen in the terminal's alternate screen, where it has one.
    bool alternate_screen = false;
    // The name that starts the program's lines on standard error.
    std::string_view program = "parrotly";
  };
  PosixPlatform() : PosixPlatform(Options{}) {}
  explicit PosixPlatform(Options options);
  ~PosixPlatform() override;
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  Display& display() override { return *display_; }
  Keyboard& keyboard() override { return *keyboard_; }
  FileSystem& file_system() override { return *file_system_; }
  StandardOutput* redirected_output() override;
  StandardOutput& standard_error() override { return error_output_; }
  bool console_in_and_out() const override { return console_in_and_out_; }
  const Environment& environment() const override { return environment_; }
  // The stop signal (SIGTERM, SIGHUP, SIGQUIT) that came while the platform
  // stood; 0 for none. A front end ends by it once the terminal is back
  // (EndBySignal).
  int stop_signal() const { return guard_->StopSignal(); }

 private:
  // A stop signal came, or the terminal has gone: the file system then ends
  // even a long read or write. Ctrl+C typed meanwhile raises RunStopped
  // (kBreakWhileBusy); Ctrl+Z suspends the run here.
  bool StopRequested();

  // In the order they are made; they go in the reverse order. What went to
  // standard error is written last, after the terminal is given back.
  UnblockedOutput error_target_;
  DeferredOutput error_output_;
  UniqueFd tty_;
  int screen_fd_ = -1;
  bool keyboard_is_terminal_ = false;
  std::chrono::steady_clock::time_point last_terminal_check_{};
  bool stdout_is_terminal_ = false;
  bool console_in_and_out_ = false;
  std::unique_ptr<TerminalGuard> guard_;
  std::unique_ptr<TerminalDisplay> display_;
  std::unique_ptr<TerminalKeyboard> keyboard_;
  std::unique_ptr<HostFileSystem> file_system_;
  DescriptorOutput raw_output_;
  PosixEnvironment environment_;
  std::string_view program_;
};

}  // namespace parrotly
