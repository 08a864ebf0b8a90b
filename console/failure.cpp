// SPDX-License-Identifier: MIT
#include "console/failure.h"

#include <array>
#include <utility>

namespace parrotly {

namespace {
// The texts are string literals, so each view's data() ends in a null character, which
// Failure::what() relies on. The array size must match the entries: a larger one would add pairs
// of number 0 with an empty view.
constexpr std::array<std::pair<int, std::string_view>, 16> kMessages{{
    {kIllegalFunctionCall, "Illegal function call"},
    {kOutOfMemory, "Out of memory"},
    {kOutOfStringSpace, "Out of string space"},
    {kBadFileNameOrNumber, "Bad file name or number"},
    {kFileNotFound, "File not found"},
    {kBadFileMode, "Bad file mode"},
    {kFileAlreadyOpen, "File already open"},
    {kDiskFull, "Disk full"},
    {kInputPastEndOfFile, "Input past end of file"},
    {kBadFileName, "Bad file name"},
    {kTooManyFiles, "Too many files"},
    {kDeviceUnavailable, "Device unavailable"},
    {kPermissionDenied, "Permission denied"},
    {kPathFileAccessError, "Path/File access error"},
    {kPathNotFound, "Path not found"},
    {kUnprintableError, "Unprintable error"},
}};
}  // namespace

std::string_view FailureMessage(int number) {
  for (const auto& [n, message] : kMessages) {
    if (n == number) return message;
  }
  return "Unprintable error";
}

const char* Failure::what() const noexcept {
  // This allocates nothing and the text outlives the exception, so the pointer stays good after
  // the Failure is gone.
  return FailureMessage(number_).data();
}

}  // namespace parrotly
