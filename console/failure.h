// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <string_view>

namespace parrotly {

// The numbered failures of the run, with the numbers the failure report prints.
enum FailureNumber : int {
  kIllegalFunctionCall = 5,
  kOutOfMemory = 7,
  kOutOfStringSpace = 14,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
  kUnprintableError = 255,
};

// The message for a failure number; "Unprintable error" for a number without one.
std::string_view FailureMessage(int number);

// The one failure type: an operation raises it and does nothing further; the
// failure regime in force decides what follows.
class Failure : public std::exception {
 public:
  explicit Failure(int number) : number_(number) {}
  int number() const { return number_; }
  const char* what() const noexcept override;

 private:
  int number_;
};

// The run is being stopped from outside the program's own flow: the keyboard
// input has ended, the user broke off a typed line (kBreak, "*Break*" shown)
// or typed Ctrl+C while the run was busy with a file (kBreakWhileBusy, not
// shown yet), or the terminal went away. Not a failure: ErrorTrap never sees it.
struct RunStopped {
  enum class Why { kInputEnded, kBreak, kBreakWhileBusy, kHangUp };
  Why why;
};

}  // namespace parrotly
