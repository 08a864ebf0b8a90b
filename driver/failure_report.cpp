// SPDX-License-Identifier: MIT
#include "driver/failure_report.h"

#include "console/failure.h"

namespace parrotly {

void FailureReport(const RunDevices& devices, int failure_number, const std::string& code_address) {
  StandardOutput& out = devices.standard_output;
  // Piece by piece, the way the report has always been produced, so output
  // that is the screen sees each piece by the character rule (console/text_screen.h).
  out.Write("\r\n");
  out.Write(FailureMessage(failure_number));
  out.Write(" in ");
  out.Write("line ");
  out.Write("0");
  out.Write(" of ");
  out.Write("module ");
  out.Write("PARROTLY");
  out.Write(" at address ");
  out.Write(code_address);
  out.Write("\r\n");
  devices.files.CloseAll();
  if (devices.console_in_and_out) ClosingWait(devices);
}

void ClosingWait(const RunDevices& devices) {
  StandardOutput& out = devices.standard_output;
  TextScreen& screen = devices.screen;
  out.Write("\r\n");
  out.Write("Hit any key to return to system");
  // Let the question be seen during the pause; keys pressed before it would
  // otherwise end the wait unseen.
  screen.Present();
  SteadyClock steady;
  (devices.clock != nullptr ? *devices.clock : steady).Sleep(devices.closing_pause);
  screen.DiscardTypeAhead();
  try {
    while (screen.PollKey().empty()) screen.WaitForKey();
  } catch (const RunStopped&) {
    // No key will come: the wait is over all the same.
  }
  out.Write("\r\n");
}

}  // namespace parrotly
