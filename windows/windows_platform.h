// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "console/platform.h"
#include "windows/console_display.h"
#include "windows/console_guard.h"
#include "windows/console_keyboard.h"
#include "windows/windows_environment.h"
#include "windows/windows_file_system.h"

namespace parrotly {

// Standard output redirected to a file or pipe: the bytes as they are.
class HandleOutput : public StandardOutput {
 public:
  explicit HandleOutput(HANDLE handle) : handle_(handle) {}
  void Write(std::string_view bytes) override;

 private:
  HANDLE handle_;
  bool failed_ = false;  // a closed pipe: the run goes on, unheard
};

// The run in a Windows console. The keys come from standard input (the
// console's input events, or a pipe or file of keys); the screen is standard
// output when that is the console, else the console itself (CONOUT$), else
// nowhere. The drives are the system's. The console is given back (modes,
// cursor, colours) when the platform goes.
class WindowsPlatform : public Platform {
 public:
  WindowsPlatform();
  ~WindowsPlatform() override;
  WindowsPlatform(const WindowsPlatform&) = delete;
  WindowsPlatform& operator=(const WindowsPlatform&) = delete;

  Display& display() override { return *display_; }
  Keyboard& keyboard() override { return *keyboard_; }
  FileSystem& file_system() override { return *file_system_; }
  StandardOutput* redirected_output() override;
  StandardOutput& standard_error() override { return error_output_; }
  bool console_in_and_out() const override { return console_in_and_out_; }
  const Environment& environment() const override { return environment_; }

 private:
  // Standard error goes last, after the console is given back.
  HandleOutput error_target_;
  DeferredOutput error_output_;
  HANDLE screen_ = nullptr;
  bool own_screen_ = false;  // CONOUT$ opened for the run
  bool stdout_is_console_ = false;
  bool console_in_and_out_ = false;
  std::unique_ptr<ConsoleGuard> guard_;
  std::unique_ptr<ConsoleDisplay> display_;
  std::unique_ptr<ConsoleKeyboard> keyboard_;
  std::unique_ptr<WindowsFileSystem> file_system_;
  HandleOutput raw_output_;
  WindowsEnvironment environment_;
};

// The text after the program name in a Windows command line, with the
// separating blanks: the program name ends at its closing quote when it
// begins with one, else at the first blank or tab. Characters outside code
// page 437 become "?".
std::string CommandTail(std::wstring_view command_line);

// The tail without the blanks that part it from the program name and end it:
// where a flag such as --help stands (a batch line may end in a blank).
std::string SoleArgumentOfTail(std::string_view tail);

}  // namespace parrotly
