#include "posix/terminal_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "console/failure.h"
#include "posix/terminal_guard.h"
#include "terminal/key_decoder.h"

namespace parrotly {
namespace {

std::string Ext(int scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

void Send(int fd, std::string_view bytes) {
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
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

TEST(TerminalKeyboard, EscAloneIsTheEscKeyOnceTheTimeoutPasses) {
  Pty pty;
  TerminalKeyboard keyboard(pty.slave, true, nullptr);
  Send(pty.master, "\x1b");
  EXPECT_EQ(NextKey(keyboard), "\x1b");
  // The rest of a sequence that follows within the timeout makes one key.
  Send(pty.master, "\x1b");
  EXPECT_EQ(keyboard.Poll(), "");
  Send(pty.master, "[1;5D");
  EXPECT_EQ(NextKey(keyboard), Ext(115));
}

// A slow link splits F5 (ESC [ 1 5 ~) after its first digit, and the rest
// comes after the lone Esc's timeout: still F5, not Alt+[ and a typed 1.
TEST(TerminalKeyboard, ASequenceSplitByASlowLinkIsStillOneKey) {
  Pty pty;
  TerminalKeyboard keyboard(pty.slave, true, nullptr);
  Send(pty.master, "\x1b[1");
  std::thread rest([&] {
    std::this_thread::sleep_for(KeyDecoder::kEscapeTimeout * 4);
    Send(pty.master, "5~");
  });
  const std::string key = NextKey(keyboard);
  rest.join();
  EXPECT_EQ(key, Ext(63));
  EXPECT_EQ(keyboard.Poll(), "");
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
  std::thread later([] {
    std::this_thread::sleep_for(std::chrono::milliseconds{20});
    ::kill(::getpid(), SIGTERM);
  });
  RunStopped::Why why{};
  EXPECT_EQ(NextKey(keyboard, &why), "");
  later.join();
  EXPECT_EQ(why, RunStopped::Why::kHangUp);
}

}  // namespace
}  // namespace parrotly
