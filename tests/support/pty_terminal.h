// SPDX-License-Identifier: MIT
#pragma once

// A real terminal for tests: runs build/parrotly on a pseudo-terminal, feeds
// what it writes to a terminal emulator (libvterm), types keys, and reads
// back each cell as the code page 437 code and DOS colours it shows.

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/frame.h"

struct VTerm;
struct VTermScreen;

namespace parrotly::testing {

inline constexpr std::chrono::milliseconds kPtyTimeout{10000};

struct PtyOptions {
  std::vector<std::string> arguments;
  std::filesystem::path working_directory = std::filesystem::current_path();
  int rows = 25;
  int columns = 80;
  // Standard input from a pipe (Type writes to it) instead of the terminal.
  bool stdin_piped = false;
  // Standard output to a pipe (piped_output) instead of the terminal; the
  // screen then goes to the controlling terminal, the pty.
  bool stdout_piped = false;
  // Without one, /dev/tty cannot be opened.
  bool controlling_terminal = true;
  // A file-size limit (RLIMIT_FSIZE, bytes) for the run, as `ulimit -f` sets.
  long file_size_limit = -1;
  std::string binary = PARROTLY_BINARY;
  // NAME=VALUE entries put into the environment over the test's own (TERM is
  // xterm-256color and LC_ALL C.UTF-8 and PARROTLY_SETTINGS unset unless
  // given here; NAME= with nothing after it removes the name).
  std::vector<std::string> environment;
  // Standard error to the terminal too (a shell's prompt), not to error_output.
  bool stderr_on_terminal = false;
  // Descriptors 0 to 2 the program starts without.
  std::vector<int> closed_descriptors;
  // The program draws through Wine's console, whose terminal output says
  // ESC [ m where it means only "foreground back to the default" (it keeps
  // the background it set before in mind and does not send it again). The
  // emulator is given ESC [ 39 m instead, so it shows what Wine meant.
  bool wine_console = false;
  // A repeat (CSI n b) after a character of several bytes repeats it, as in
  // xterm; by default it does nothing, as in tmux.
  bool repeats_any_character = false;
  // The program's end wakes the rig at once, for the wall times of make
  // bench; by default it is noticed at the next look, which leaves what the
  // program started a moment to finish (Wine gives the modes back so).
  bool end_wakes_at_once = false;

  PtyOptions& Arguments(std::vector<std::string> a) {
    arguments = std::move(a);
    return *this;
  }
  PtyOptions& In(std::filesystem::path d) {
    working_directory = std::move(d);
    return *this;
  }
  PtyOptions& Size(int r, int c) {
    rows = r;
    columns = c;
    return *this;
  }
  PtyOptions& Binary(std::string b) {
    binary = std::move(b);
    return *this;
  }
  PtyOptions& EndWakesAtOnce() {
    end_wakes_at_once = true;
    return *this;
  }
  PtyOptions& WineConsole() {
    wine_console = true;
    return *this;
  }
  PtyOptions& StdinPiped() {
    stdin_piped = true;
    return *this;
  }
  PtyOptions& StdoutPiped() {
    stdout_piped = true;
    return *this;
  }
  PtyOptions& Env(const std::string& name, const std::string& value) {
    environment.push_back(name + "=" + value);
    return *this;
  }
  PtyOptions& Closed(int fd) {
    closed_descriptors.push_back(fd);
    return *this;
  }
  PtyOptions& NoControllingTerminal() {
    controlling_terminal = false;
    return *this;
  }
};

// One cell as the emulator shows it. Colours are DOS numbers: fore 0 to 15,
// back 0 to 7; -1 is the terminal's default colour, -2 anything else.
struct ShownCell {
  int code = 32;  // code page 437; -1 for a character outside it
  int fore = -1;
  int back = -1;
  bool blink = false;
  friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

// The two cells look the same: equal, or spaces on the same background (a
// space's foreground and blinking cannot be seen, and the program need not
// send them).
inline bool LooksSame(const ShownCell& a, const ShownCell& b) {
  return a == b || (a.code == 32 && b.code == 32 && a.back == b.back);
}

class PtyTerminal {
 public:
  explicit PtyTerminal(PtyOptions options);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Keys: bytes to the terminal, or to the input pipe when stdin is piped.
  void Type(std::string_view bytes);
  // Ends piped input.
  void CloseInput();
  void Resize(int rows, int columns);
  void Signal(int signal_number);
  // Closes the terminal's master side, as a closed terminal window does.
  void HangUp();
  // Stops and restarts the terminal's output (flow control): while stopped
  // the program's writes cannot go on.
  void StopOutput();
  void ResumeOutput();
  // Fills the terminal's output buffer, as a reader that has stopped reading
  // leaves it: the program's next terminal write cannot go on until the
  // output is read again (WaitUntil and the others read it; WaitUnread does
  // not).
  void FillOutput();
  // The same for the pipe of standard error (error_output).
  void FillErrorPipe();
  // The program has read every key typed into the input pipe so far (keys
  // typed on the terminal pass through the kernel's queues, out of sight).
  bool KeysTaken() const;
  // Puts the terminal's modes back to those before the run, as a shell does
  // for its prompt while the program is stopped.
  void ResetModes();

  // Reads the program's output until done holds, the program has ended (and
  // all its output is in) or the timeout passes; gives done's last result.
  bool WaitUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = kPtyTimeout);
  // The text (code page 437) stands on the row from the column.
  bool WaitForText(int row, int column, std::string_view text,
                   std::chrono::milliseconds timeout = kPtyTimeout);
  bool WaitForExit(std::chrono::milliseconds timeout = kPtyTimeout);
  // WaitUntil without reading the program's output, for a terminal that
  // stays stalled meanwhile; exited() tells whether the program has ended.
  bool WaitUnread(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = kPtyTimeout);
  // Reads output for a while, for checks that nothing more happens.
  void Settle(std::chrono::milliseconds time);

  ShownCell CellAt(int row, int column) const;  // counted from 1
  // The codes of a row's cells (a character outside code page 437 as '?').
  std::string RowText(int row) const;
  // The first row (from 1) whose text holds text; 0 when none does.
  int RowWith(std::string_view text) const;
  bool Shows(std::string_view text) const { return RowWith(text) != 0; }
  int CursorRow() const { return cursor_row_ + 1; }
  int CursorColumn() const { return cursor_column_ + 1; }
  bool CursorVisible() const { return cursor_visible_; }
  int CursorShape() const { return cursor_shape_; }  // VTERM_PROP_CURSORSHAPE_*
  int bells() const { return bells_; }
  const std::string& title() const { return title_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  bool exited() const { return exited_; }
  // The exit code, or -1 when the process died of a signal (term_signal).
  int exit_code() const;
  int term_signal() const;
  // The terminal's modes now equal those before the run.
  bool ModesRestored() const;
  termios Modes() const;
  // Everything the program wrote to the terminal, and its byte count.
  const std::string& output() const { return output_; }
  std::size_t bytes_written() const { return output_.size(); }
  const std::string& piped_output() const { return piped_output_; }
  const std::string& error_output() const { return error_output_; }
  pid_t pid() const { return pid_; }
  // The program sleeps in poll(), waiting for a key (read from /proc).
  bool WaitingInPoll() const;
  // The program waits for a key with nothing else to do (in poll() with no
  // timeout, read from /proc), and every byte it has written to the terminal
  // is read: the screen it meant to show is all there.
  bool Idle() const;
  // The same for a program whose wait for a key has a timeout of its own (it
  // wakes now and then, as MultiMail does): it sleeps in poll() and every
  // byte it has written is read.
  bool IdleInPoll() const;
  // The program sleeps reading its standard input or in poll(), and every
  // byte it has written is read: a key typed now is one it waits for (a
  // reader that discards what was typed before it asks takes it).
  bool WaitingForKey() const;
  // The program is in poll() with no timeout: nothing but input or a signal
  // wakes it, so the wait costs no CPU (read from /proc).
  bool WaitingWithoutTimeout() const;
  // The bytes the program has read so far, from any file (read from /proc).
  std::uint64_t BytesRead() const;
  // The write calls the program has made so far, those that took nothing
  // (EAGAIN) among them (read from /proc).
  std::uint64_t WritesTried() const;
  // The CPU time the program has used so far, in seconds.
  double CpuSeconds() const;

  // For the figures of make bench: when the program was started, when its
  // last byte to the terminal was read, when it ended (once exited), and its
  // peak memory (max RSS, KiB, once exited).
  std::chrono::steady_clock::time_point started_at() const { return started_at_; }
  std::chrono::steady_clock::time_point last_output_at() const { return last_output_at_; }
  std::chrono::steady_clock::time_point ended_at() const { return ended_at_; }
  long peak_kib() const { return usage_.ru_maxrss; }

 private:
  void Pump(int timeout_ms);
  void Reap(bool block);
  friend struct EmulatorCallbacks;

  int rows_;
  int columns_;
  int master_ = -1;
  int slave_ = -1;
  int input_ = -1;  // write end of the input pipe
  int output_pipe_ = -1;
  int error_pipe_ = -1;
  pid_t pid_ = -1;
  int pid_fd_ = -1;  // readable once the program has ended (EndWakesAtOnce)
  bool exited_ = false;
  int status_ = 0;
  rusage usage_{};
  std::chrono::steady_clock::time_point started_at_{};
  std::chrono::steady_clock::time_point last_output_at_{};
  std::chrono::steady_clock::time_point ended_at_{};
  termios modes_before_{};
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  void Emulate(std::string_view bytes);

  bool wine_console_ = false;
  std::string held_;  // the start of an ESC [ m split between two reads
  std::string output_;
  // libvterm 0.1 lacks the repeat (REP, CSI n b) that xterm, VTE and tmux
  // have: it is done here, on the way to the emulator.
  struct Repeater {
    bool any_character = false;
    std::string last;     // the last graphic character, if it may be repeated
    std::string pending;  // an escape sequence or a character in progress
    std::string Filter(std::string_view bytes);
  } repeater_;
  std::string piped_output_;
  std::string error_output_;
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  bool cursor_visible_ = true;
  int cursor_shape_ = 1;
  int bells_ = 0;
  std::string title_;
};

// The process or thread whose /proc/.../syscall file is named sits in poll()
// or ppoll() with no timeout.
bool WaitsWithoutTimeout(const std::string& syscall_file);
// The same, with a timeout or without.
bool WaitsInPoll(const std::string& syscall_file);

// A model cell as the terminal should show it.
ShownCell Shown(const Cell& cell);

// The model rows first..last that the terminal shows otherwise than the
// frame, one line per cell, at most a few; empty when they agree. A terminal
// of fewer than 25 rows shows the bottom rows of the model; rows above them
// are not compared.
std::string ShownDifferences(const PtyTerminal& t, const Frame& frame, int first_row = 1,
                             int last_row = kScreenRows);

}  // namespace parrotly::testing
