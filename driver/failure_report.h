// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "driver/main_sequence.h"

namespace parrotly {

// The failure report on standard output for a failure that no regime takes:
// a line end, the message, where it happened, a line end; then every channel
// closed and, when the console is both input and output, the closing wait.
// code_address is four hex digits, ":", four hex digits.
void FailureReport(const RunDevices& devices, int failure_number, const std::string& code_address);

// "Hit any key to return to system" on standard output, a short pause, the
// type-ahead dropped, one key awaited without echo. Input that ends meanwhile
// simply ends the wait.
void ClosingWait(const RunDevices& devices);

}  // namespace parrotly
