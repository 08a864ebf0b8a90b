// SPDX-License-Identifier: MIT
#include "posix/terminal_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "console/failure.h"
#include "posix/terminal_guard.h"

namespace parrotly {

TerminalKeyboard::TerminalKeyboard(int fd, bool is_terminal, TerminalGuard* guard, JobControl job,
                                   Clock* clock)
    : fd_(fd),
      terminal_(is_terminal),
      guard_(guard),
      job_(std::move(job)),
      clock_(clock != nullptr ? *clock : steady_clock_) {
  if (terminal_ && guard_ != nullptr) queue_.SetAside(guard_->suspend_character());
}

void TerminalKeyboard::ReadOnce() {
  char buffer[4096];
  const ssize_t n = ::read(fd_, buffer, sizeof buffer);
  if (n > 0) {
    queue_.Feed({buffer, static_cast<std::size_t>(n)}, clock_.Now());
  } else if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
    return;
  } else {
    // End of the input, or an error such as EIO from a terminal that hung up:
    // nothing more will come, so a held-back Esc counts now.
    ended_ = terminal_ ? Ended::kHangUp : Ended::kInputEnded;
    queue_.InputEnded();
  }
}

std::string TerminalKeyboard::Poll() {
  if (guard_ != nullptr && guard_->TakeInterrupt()) queue_.Push(std::string(kBreakKey));
  if (queue_.Empty() && ended_ == Ended::kNo) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) ReadOnce();
    queue_.Expire(clock_.Now());
  }
  return queue_.Pop();
}

bool TerminalKeyboard::DoJobControl() {
  if (queue_.TakeSetAside() || guard_->SuspendRequested()) {
    if (job_.suspend) {
      job_.suspend();
    } else {
      guard_->Suspend();
    }
    guard_->TakeContinued();  // the run's own stop
    guard_->DrainWakeUps();
    return true;
  }
  if (guard_->TakeContinued()) {
    if (job_.continued) {
      job_.continued();
    } else {
      guard_->RetakeModes();
    }
    return true;
  }
  return false;
}

bool TerminalKeyboard::HearBetweenBlocks() {
  // Piped keys are a script for the menus, read in order there.
  if (!terminal_ || guard_ == nullptr) return false;
  if (ended_ == Ended::kNo) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) ReadOnce();
  }
  DoJobControl();
  return queue_.Holds(kBreakKey);
}

void TerminalKeyboard::Wait() {
  while (queue_.Empty()) {
    if (guard_ != nullptr) {
      if (guard_->StopRequested()) throw RunStopped{RunStopped::Why::kHangUp};
      if (guard_->TakeInterrupt()) {
        queue_.Push(std::string(kBreakKey));
        return;
      }
      // After a stop or a continue the caller draws the frame again.
      if (DoJobControl()) return;
      if (guard_->TakeResized()) return;
    } else if (queue_.TakeSetAside()) {
      continue;
    }
    if (ended_ == Ended::kInputEnded) throw RunStopped{RunStopped::Why::kInputEnded};
    if (ended_ == Ended::kHangUp) throw RunStopped{RunStopped::Why::kHangUp};

    int timeout_ms = -1;
    if (const auto left = queue_.WaitLeft(clock_.Now())) {
      if (left->count() == 0) {
        queue_.Expire(clock_.Now());
        continue;
      }
      timeout_ms = static_cast<int>(left->count());
    }
    pollfd fds[2] = {{fd_, POLLIN, 0}, {guard_ != nullptr ? guard_->wake_fd() : -1, POLLIN, 0}};
    const int ready = ::poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw RunStopped{RunStopped::Why::kHangUp};
    }
    if (ready == 0) {
      queue_.Expire(clock_.Now());
      continue;
    }
    if (fds[1].revents != 0) {
      guard_->DrainWakeUps();  // what woke the wait is noted: the loop's top acts on it
      continue;
    }
    if (fds[0].revents != 0) ReadOnce();
  }
}

void TerminalKeyboard::DiscardTypeAhead() {
  if (!terminal_) return;
  ::tcflush(fd_, TCIFLUSH);
  queue_.Clear();
}

}  // namespace parrotly
