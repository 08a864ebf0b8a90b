// SPDX-License-Identifier: MIT
#include "windows/windows_environment.h"

#include <windows.h>

#include <vector>

namespace parrotly {

namespace {

// Converts in two calls: the first, with no buffer, returns the length in wide units, and the
// second fills a string of that size. The byte count is passed explicitly, so no terminator is
// counted or written. Empty text returns early because the system call treats a zero length as an
// error.
std::wstring WideOf(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string Utf8Of(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                        nullptr, nullptr);
  return utf8;
}

// The system allocates the message buffer and stores its address in text, hence the cast of a
// pointer to a pointer and the LocalFree once the text is copied. An error the system has no text
// for becomes its number, such as "error 1234".
std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = n > 0 ? std::wstring(text, n) : L"error " + std::to_wstring(error);
  if (text != nullptr) ::LocalFree(text);
  // System messages end in a full stop and a line break; "Access is denied.\r\n" is cut to "Access
  // is denied" so that it can stand inside a longer message.
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                              message.back() == L'.' || message.back() == L' ')) {
    message.pop_back();
  }
  return Utf8Of(message);
}

}  // namespace

std::optional<std::string> WindowsEnvironment::Variable(std::string_view name) const {
  const std::wstring wide = WideOf(name);
  const DWORD needed = ::GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
  // The size asked for includes the terminator, so a variable set to an empty value still needs 1
  // and comes back as an empty string. Only 0 means that there is no value to give.
  if (needed == 0) return std::nullopt;
  std::vector<wchar_t> value(needed);
  const DWORD got = ::GetEnvironmentVariableW(wide.c_str(), value.data(), needed);
  return Utf8Of(std::wstring_view(value.data(), got));
}

HostFileRead WindowsEnvironment::ReadFile(const std::string& host_path) const {
  const HANDLE file = ::CreateFileW(WideOf(host_path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // A missing file or folder gives the default result with no message, kept apart from a file
    // that is there but cannot be read.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    return {HostFileRead::Status::kUnreadable, {}, SystemMessage(error)};
  }
  HostFileRead read{HostFileRead::Status::kRead, {}, {}};
  char buffer[8192];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      read = {HostFileRead::Status::kUnreadable, {}, SystemMessage(::GetLastError())};
      break;
    }
    // A read that succeeds with no bytes is the end of the file.
    if (got == 0) break;
    read.bytes.append(buffer, got);
    // Checked after each block, so at most one buffer beyond the limit is ever held, and a file of
    // exactly the limit passes. Assigning a fresh result also drops the bytes read so far.
    if (read.bytes.size() > kMaxHostFileBytes) {
      read = {HostFileRead::Status::kUnreadable, {}, "larger than 1 MiB"};
      break;
    }
  }
  ::CloseHandle(file);
  return read;
}

}  // namespace parrotly
