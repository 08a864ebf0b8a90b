// SPDX-License-Identifier: MIT
#include "posix/terminal_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "console/failure.h"
#include "posix/terminal_guard.h"
#include "terminal/key_decoder.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/test_clock.h"

namespace parrotly {
namespace {

using std::chrono::milliseconds;

std::string Ext(int scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

void Send(int fd, std::string_view bytes) {
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Until what was sent to the terminal can be read on its other side.
void WaitReadable(int fd) {
  pollfd p{fd, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, -1), 1);
}

// Waits as a key loop does and gives the next key; "" when Wait threw.
std::string NextKey(Keyboard& keyboard, RunStopped::Why* stopped = nullptr) {
  try {
    for (;;) {
      std::string key = keyboard.Poll();
      if (!key.empty()) return key;
      keyboard.Wait();
    }
  } catch (const RunStopped& stop) {
    if (stopped != nullptr) *stopped = stop.why;
    return "";
  }
}

struct Pipe {
  Pipe() {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    read_end = fds[0];
    write_end = fds[1];
  }
  ~Pipe() {
    ::close(read_end);
    if (write_end >= 0) ::close(write_end);
  }
  void CloseWriteEnd() {
    ::close(write_end);
    write_end = -1;
  }
  int read_end;
  int write_end;
};

struct Pty {
  Pty() {
    EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
  }
  ~Pty() {
    if (master >= 0) ::close(master);
    ::close(slave);
  }
  int master = -1;
  int slave = -1;
};

TEST(TerminalKeyboard, PipedBytesAreKeysInOrderAndTheirEndStopsTheRun) {
  Pipe pipe;
  TerminalKeyboard keyboard(pipe.read_end, false, nullptr);
  EXPECT_EQ(keyboard.Poll(), "") << "nothing typed: at once, empty";
  Send(pipe.write_end, "1\x1b[A\r\n");
  EXPECT_EQ(keyboard.Poll(), "1");
  EXPECT_EQ(keyboard.Poll(), Ext(72));
  EXPECT_EQ(keyboard.Poll(), "\r");
  EXPECT_EQ(keyboard.Poll(), "");
  Send(pipe.write_end, "x\x1b");
  pipe.CloseWriteEnd();
  EXPECT_EQ(NextKey(keyboard), "x");
  EXPECT_EQ(NextKey(keyboard), "\x1b") << "a lone Esc at the end is the Esc key";
  RunStopped::Why why{};
  EXPECT_EQ(NextKey(keyboard, &why), "");
  EXPECT_EQ(why, RunStopped::Why::kInputEnded);
  EXPECT_THROW(keyboard.Wait(), RunStopped) << "and it stays ended";
}

TEST(TerminalKeyboard, PipedInputIsNotDiscardedAsTypeAhead) {
  Pipe pipe;
  TerminalKeyboard keyboard(pipe.read_end, false, nullptr);
  Send(pipe.write_end, "ab");
  EXPECT_EQ(keyboard.Poll(), "a");
  keyboard.DiscardTypeAhead();
  EXPECT_EQ(keyboard.Poll(), "b");
}

// The waits for the rest of a key's bytes run on the keyboard's clock; the
// test's clock moves only when it says.
TEST(TerminalKeyboard, EscAloneIsTheEscKeyOnceItsWaitHasPassed) {
  Pty pty;
  testing::TestClock clock;
  TerminalKeyboard keyboard(pty.slave, true, nullptr, {}, &clock);
  Send(pty.master, "\x1b");
  WaitReadable(pty.slave);
  EXPECT_EQ(keyboard.Poll(), "");
  clock.Advance(KeyDecoder::kEscapeTimeout - milliseconds{1});
  EXPECT_EQ(keyboard.Poll(), "") << "a moment early";
  clock.Advance(milliseconds{1});
  EXPECT_EQ(keyboard.Poll(), "\x1b");

  // The wait's end is heard in Wait as well.
  Send(pty.master, "\x1b");
  WaitReadable(pty.slave);
  EXPECT_EQ(keyboard.Poll(), "");
  clock.Advance(KeyDecoder::kEscapeTimeout);
  keyboard.Wait();
  EXPECT_EQ(keyboard.Poll(), "\x1b");

  // The rest of a sequence that follows within the wait makes one key.
  Send(pty.master, "\x1b");
  WaitReadable(pty.slave);
  EXPECT_EQ(keyboard.Poll(), "");
  clock.Advance(KeyDecoder::kEscapeTimeout - milliseconds{1});
  Send(pty.master, "[1;5D");
  EXPECT_EQ(NextKey(keyboard), Ext(115));
}

// A slow link splits F5 (ESC [ 1 5 ~) after its first digit, and the rest
// comes after a lone Esc's wait: still F5, not Alt+[ and a typed 1. Only
// after the longer wait does what came count as typed.
TEST(TerminalKeyboard, ASequenceSplitByASlowLinkIsStillOneKey) {
  Pty pty;
  testing::TestClock clock;
  TerminalKeyboard keyboard(pty.slave, true, nullptr, {}, &clock);
  Send(pty.master, "\x1b[1");
  WaitReadable(pty.slave);
  EXPECT_EQ(keyboard.Poll(), "");
  clock.Advance(KeyDecoder::kSequenceTimeout - milliseconds{1});
  EXPECT_EQ(keyboard.Poll(), "");
  Send(pty.master, "5~");
  EXPECT_EQ(NextKey(keyboard), Ext(63));
  EXPECT_EQ(keyboard.Poll(), "");

  Send(pty.master, "\x1b[1");
  WaitReadable(pty.slave);
  EXPECT_EQ(keyboard.Poll(), "");
  clock.Advance(KeyDecoder::kSequenceTimeout);
  EXPECT_EQ(keyboard.Poll(), Ext(26));
  EXPECT_EQ(keyboard.Poll(), "1");
}

TEST(TerminalKeyboard, DiscardDropsWhatWasTypedAheadOnATerminal) {
  Pty pty;
  TerminalKeyboard keyboard(pty.slave, true, nullptr);
  Send(pty.master, "abc");
  EXPECT_EQ(NextKey(keyboard), "a");
  keyboard.DiscardTypeAhead();
  EXPECT_EQ(keyboard.Poll(), "");
  Send(pty.master, "d");
  EXPECT_EQ(NextKey(keyboard), "d");
}

TEST(TerminalKeyboard, AClosedTerminalStopsTheWait) {
  Pty pty;
  TerminalKeyboard keyboard(pty.slave, true, nullptr);
  ::close(pty.master);
  pty.master = -1;
  RunStopped::Why why{};
  EXPECT_EQ(NextKey(keyboard, &why), "");
  EXPECT_EQ(why, RunStopped::Why::kHangUp);
}

TEST(TerminalKeyboard, AResizeWakesTheWaitAndAStopSignalEndsIt) {
  Pipe pipe;
  TerminalGuard guard(-1, TerminalGuard::Mode::kKeyboard, -1);
  TerminalKeyboard keyboard(pipe.read_end, false, &guard);
  ::raise(SIGWINCH);
  keyboard.Wait();  // returns: the frame is to be drawn again
  EXPECT_EQ(keyboard.Poll(), "");
  // The signal comes once the wait sleeps in poll, so it is what wakes it.
  const std::string waiting = "/proc/self/task/" + std::to_string(::gettid()) + "/syscall";
  std::thread later([&] {
    while (!testing::WaitsWithoutTimeout(waiting)) std::this_thread::yield();
    ::kill(::getpid(), SIGTERM);
  });
  RunStopped::Why why{};
  EXPECT_EQ(NextKey(keyboard, &why), "");
  later.join();
  EXPECT_EQ(why, RunStopped::Why::kHangUp);
}

}  // namespace
}  // namespace parrotly
