#pragma once

namespace parrotly {

// Owns the terminal's modes and the run's signals for the life of the run.
//
// The keyboard terminal is put in raw mode (keys arrive byte by byte, unechoed,
// Ctrl+C and Ctrl+S as keys). When only the screen is a terminal, echo and line
// editing are turned off so that stray typing cannot scribble on the screen.
// The modes are restored when the guard goes: a normal end, an exception, a
// stop signal. SIGTERM, SIGHUP, SIGQUIT and SIGINT only note the request and
// wake the keyboard's wait, which then ends the run cleanly; SIGWINCH wakes it
// for a redraw. A crash (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) restores
// the modes and resets the screen's colours and cursor inside the handler,
// then dies of the signal.
//
// One guard at a time: signal handlers can only reach process-wide state.
class TerminalGuard {
 public:
  enum class Mode { kKeyboard, kScreenOnly };

  // terminal_fd: the terminal whose modes change, -1 for none. screen_fd: the
  // terminal the screen is drawn on (reset by the crash handler), -1 for none.
  TerminalGuard(int terminal_fd, Mode mode, int screen_fd);
  ~TerminalGuard();
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  // Readable after SIGWINCH or a stop signal; the keyboard polls it and
  // drains it with DrainWakeUps.
  int wake_fd() const { return wake_read_; }
  void DrainWakeUps() const;
  // A stop signal has arrived.
  bool StopRequested() const;
  // The modes were changed (the terminal_fd is a terminal).
  bool modes_changed() const { return modes_changed_; }

  // Puts the modes back now; the destructor then has nothing left to do.
  void Restore();

 private:
  int wake_read_ = -1;
  bool modes_changed_ = false;
  bool restored_ = false;
};

}  // namespace parrotly
