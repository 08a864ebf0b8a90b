// SPDX-License-Identifier: MIT
#include "windows/windows_platform.h"

#include "console/cp437.h"

namespace parrotly {

namespace {

// GetConsoleMode succeeds only on a console handle, so a file, a pipe or NUL gives false.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// A missing handle can show as null or as INVALID_HANDLE_VALUE; folding both into null lets the
// rest of the class test for one value.
HANDLE Usable(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

}  // namespace

// WriteFile may take only part of the bytes, so the loop goes on with the rest. The first failure
// is remembered in failed_, and later writes then do nothing. An empty write leaves failed_ alone
// even when there is no handle.
void HandleOutput::Write(std::string_view bytes) {
  while (!failed_ && !bytes.empty()) {
    DWORD wrote = 0;
    if (handle_ == nullptr ||
        !::WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) ||
        wrote == 0) {
      failed_ = true;
      return;
    }
    bytes.remove_prefix(wrote);
  }
}

WindowsPlatform::WindowsPlatform()
    : error_target_(Usable(::GetStdHandle(STD_ERROR_HANDLE))),
      error_output_(error_target_),
      raw_output_(Usable(::GetStdHandle(STD_OUTPUT_HANDLE))) {
  // No "insert a disk" box from an empty drive: the open fails instead.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

  const HANDLE input = Usable(::GetStdHandle(STD_INPUT_HANDLE));
  const HANDLE output = Usable(::GetStdHandle(STD_OUTPUT_HANDLE));
  const bool keyboard_is_console = IsConsole(input);
  stdout_is_console_ = IsConsole(output);
  if (stdout_is_console_) {
    screen_ = output;
  } else {
    // CONOUT$ reaches the console's screen even when standard output is redirected. This handle is
    // opened here, so own_screen_ marks it for closing; the standard handle is never closed.
    screen_ = Usable(::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                   nullptr));
    own_screen_ = screen_ != nullptr;
  }
  console_in_and_out_ = keyboard_is_console && stdout_is_console_;

  // Built before the keyboard, which is given a plain pointer to it. A redirected input is passed
  // as null, so the guard is handed only a console handle for input.
  guard_ = std::make_unique<ConsoleGuard>(keyboard_is_console ? input : nullptr, screen_);
  display_ = std::make_unique<ConsoleDisplay>(IsConsole(screen_) ? screen_ : nullptr);
  keyboard_ = std::make_unique<ConsoleKeyboard>(input, keyboard_is_console, guard_.get());
  file_system_ = std::make_unique<WindowsFileSystem>();
}

WindowsPlatform::~WindowsPlatform() {
  // The guard was given screen_, so it is destroyed while that handle is still open.
  guard_.reset();
  if (own_screen_) ::CloseHandle(screen_);
}

// Null means that standard output is the console and nothing is redirected.
StandardOutput* WindowsPlatform::redirected_output() {
  return stdout_is_console_ ? nullptr : &raw_output_;
}

// Skips the program name and keeps everything after it, leading blanks included: from "C:\My
// Dir\p.exe" in quotes followed by /X, the tail is " /X". An opening quote with no closing one
// leaves an empty tail.
std::string CommandTail(std::wstring_view command_line) {
  std::size_t i = 0;
  if (!command_line.empty() && command_line[0] == L'"') {
    // What follows the closing quote is the tail, even with no blank before it.
    const auto close = command_line.find(L'"', 1);
    i = close == std::wstring_view::npos ? command_line.size() : close + 1;
  } else {
    while (i < command_line.size() && command_line[i] != L' ' && command_line[i] != L'\t') ++i;
  }
  std::string tail;
  for (; i < command_line.size(); ++i) {
    const wchar_t c = command_line[i];
    if (c < 0x80) {
      tail.push_back(static_cast<char>(c));
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < command_line.size() &&
        command_line[i + 1] >= 0xDC00 && command_line[i + 1] <= 0xDFFF) {
      // Skipping the second half makes the pair give one '?' instead of two, because c still holds
      // the first half, which has no code.
      ++i;  // one character outside the first plane, never in code page 437
    }
    const auto code = Cp437FromUnicode(static_cast<char32_t>(c));
    tail.push_back(code ? static_cast<char>(*code) : '?');
  }
  return tail;
}

// Strips blanks at the two ends only: "  my file.bas " gives "my file.bas", with inner blanks and
// quotes kept. A tail of nothing but blanks gives an empty string.
std::string SoleArgumentOfTail(std::string_view tail) {
  constexpr std::string_view kBlanks = " \t";
  const auto first = tail.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return std::string(tail.substr(first, tail.find_last_not_of(kBlanks) - first + 1));
}

std::unique_ptr<Platform> OpenPlatform() {
  return std::make_unique<WindowsPlatform>();
}

std::string CommandLineText(int, char**) {
  // Taken from the system's full command line instead of the arguments, which have already lost
  // their spacing and quotes.
  return CommandTail(::GetCommandLineW());
}

std::string SoleArgument(int, char**) {
  return SoleArgumentOfTail(CommandTail(::GetCommandLineW()));
}

}  // namespace parrotly
