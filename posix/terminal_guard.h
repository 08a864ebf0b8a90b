// SPDX-License-Identifier: MIT
#pragma once

#include <termios.h>

#include <string>

namespace parrotly {

// Owns the terminal's modes and the run's signals for the life of the run.
//
// The keyboard terminal is put in raw mode (keys arrive byte by byte, unechoed,
// Ctrl+C and Ctrl+S as keys). When only the screen is a terminal, echo and line
// editing are turned off so that stray typing cannot scribble on the screen.
// The modes are restored when the guard goes: a normal end, an exception, a
// stop signal.
//
// Signal handlers only note what came and wake the keyboard's wait through a
// pipe; the run acts on it there:
// - SIGTERM, SIGHUP and SIGQUIT ask the run to stop;
// - SIGINT is Ctrl+C;
// - SIGTSTP, SIGTTIN and SIGTTOU ask for the terminal to be handed back and
//   the process stopped (Suspend); SIGCONT asks for the modes to be taken again
//   and the screen repainted;
// - SIGWINCH asks for a redraw.
// Every other signal whose default action ends the process (crashes, SIGUSR1,
// SIGALRM, SIGXCPU, real-time signals, ...) restores the modes, leaves the
// alternate screen while the screen is in it, and resets the screen's colours
// and cursor inside the handler, then ends the process with that signal. A signal the run was
// started with ignored stays ignored, and SIGXFSZ is left as the platform set it (ignored: a
// file-size limit is then a failed write).
//
// One guard at a time: signal handlers can only reach process-wide state.
class TerminalGuard {
 public:
  enum class Mode { kKeyboard, kScreenOnly };

  // terminal_fd: the terminal whose modes change, -1 for none. screen_fd: the
  // terminal the screen is drawn on, -1 for none; the handlers write
  // screen_reset there (ScreenReset of its traits).
  TerminalGuard(int terminal_fd, Mode mode, int screen_fd, std::string screen_reset = {});
  ~TerminalGuard();
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  // Readable after any of the signals above; drained with DrainWakeUps.
  int wake_fd() const { return wake_read_; }
  void DrainWakeUps() const;
  // A stop signal has arrived.
  bool StopRequested() const;
  // The stop signal that arrived last (SIGTERM, SIGHUP, SIGQUIT); 0 for none.
  int StopSignal() const;
  // SIGINT arrived since the last call.
  bool TakeInterrupt() const;
  // A stop of the job was asked for from outside (SIGTSTP, SIGTTIN, SIGTTOU).
  bool SuspendRequested() const;
  // SIGWINCH arrived since the last call.
  bool TakeResized() const;
  // SIGCONT arrived since the last call.
  bool TakeContinued() const;
  // Something the run must act on before it writes or waits any further.
  bool Pending() const { return StopRequested() || SuspendRequested(); }

  // The modes were changed (the terminal_fd is a terminal).
  bool modes_changed() const { return modes_changed_; }
  // The byte that suspends the job on this terminal (Ctrl+Z unless set
  // otherwise), which raw mode hands to the keyboard; -1 for none.
  int suspend_character() const;

  // Gives the modes back, stops the job as the terminal's suspend key would,
  // and once it is continued takes the modes again. Waits while the job is in
  // the background.
  void Suspend();
  // Takes the run's modes again (after SIGCONT, which may follow a stop the
  // run did not see).
  void RetakeModes();

  // Puts the modes back now; the destructor then has nothing left to do.
  void Restore();

  // What the handlers write first while the screen is in the terminal's
  // alternate screen (rmcup); empty while it is not.
  void SetAlternateScreenLeave(const std::string& leave);

 private:
  void SetRunModes();

  std::string alternate_screen_leave_;
  std::string screen_reset_;
  int wake_read_ = -1;
  bool modes_changed_ = false;
  bool restored_ = false;
  termios run_modes_{};
};

// Ends the process by the signal with its default action, as the signal would
// have ended it without the run's handlers; a SIGQUIT leaves no core dump.
[[noreturn]] void EndBySignal(int signal_number);

}  // namespace parrotly
