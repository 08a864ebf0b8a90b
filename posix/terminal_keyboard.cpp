#include "posix/terminal_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "console/failure.h"
#include "posix/terminal_guard.h"

namespace parrotly {

namespace {

const std::string kCtrlC(1, '\x03');

}  // namespace

TerminalKeyboard::TerminalKeyboard(int fd, bool is_terminal, TerminalGuard* guard, JobControl job)
    : fd_(fd), terminal_(is_terminal), guard_(guard), job_(std::move(job)) {
  if (terminal_ && guard_ != nullptr) suspend_character_ = guard_->suspend_character();
}

void TerminalKeyboard::TakeKeys() {
  for (auto& key : decoded_) {
    if (suspend_character_ >= 0 && key.size() == 1 &&
        static_cast<unsigned char>(key[0]) == suspend_character_) {
      suspend_typed_ = true;
      continue;
    }
    keys_.push_back(std::move(key));
  }
  decoded_.clear();
}

void TerminalKeyboard::ReadOnce() {
  char buffer[4096];
  const ssize_t n = ::read(fd_, buffer, sizeof buffer);
  if (n > 0) {
    decoder_.Feed({buffer, static_cast<std::size_t>(n)}, decoded_);
    if (decoder_.Pending()) held_since_ = std::chrono::steady_clock::now();
  } else if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
    return;
  } else {
    // End of the input, or an error such as EIO from a terminal that hung up:
    // nothing more will come, so a held-back Esc counts now.
    ended_ = terminal_ ? Ended::kHangUp : Ended::kInputEnded;
    decoder_.TimeoutPassed(decoded_);
  }
  TakeKeys();
}

void TerminalKeyboard::ExpireEscape() {
  if (!decoder_.Pending()) return;
  if (std::chrono::steady_clock::now() - held_since_ < decoder_.Timeout()) return;
  decoder_.TimeoutPassed(decoded_);
  TakeKeys();
}

std::string TerminalKeyboard::Poll() {
  if (guard_ != nullptr && guard_->TakeInterrupt()) keys_.push_back(kCtrlC);
  if (keys_.empty() && ended_ == Ended::kNo) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) ReadOnce();
    ExpireEscape();
  }
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void TerminalKeyboard::Wait() {
  using std::chrono::milliseconds;
  while (keys_.empty()) {
    if (guard_ != nullptr) {
      if (guard_->StopRequested()) throw RunStopped{RunStopped::Why::kHangUp};
      if (guard_->TakeInterrupt()) {
        keys_.push_back(kCtrlC);
        return;
      }
      if (std::exchange(suspend_typed_, false) || guard_->SuspendRequested()) {
        if (job_.suspend) {
          job_.suspend();
        } else {
          guard_->Suspend();
        }
        guard_->TakeContinued();  // the run's own stop
        guard_->DrainWakeUps();
        return;  // the caller draws the frame again
      }
      if (guard_->TakeContinued()) {
        if (job_.continued) {
          job_.continued();
        } else {
          guard_->RetakeModes();
        }
        return;
      }
      if (guard_->TakeResized()) return;
    } else if (std::exchange(suspend_typed_, false)) {
      continue;
    }
    if (ended_ == Ended::kInputEnded) throw RunStopped{RunStopped::Why::kInputEnded};
    if (ended_ == Ended::kHangUp) throw RunStopped{RunStopped::Why::kHangUp};

    int timeout_ms = -1;
    if (decoder_.Pending()) {
      const auto left = held_since_ + decoder_.Timeout() - std::chrono::steady_clock::now();
      if (left <= milliseconds{0}) {
        ExpireEscape();
        continue;
      }
      timeout_ms = static_cast<int>(std::chrono::ceil<milliseconds>(left).count());
    }
    pollfd fds[2] = {{fd_, POLLIN, 0}, {guard_ != nullptr ? guard_->wake_fd() : -1, POLLIN, 0}};
    const int ready = ::poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw RunStopped{RunStopped::Why::kHangUp};
    }
    if (ready == 0) {
      ExpireEscape();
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
  keys_.clear();
  decoded_.clear();
  decoder_.Reset();
}

}  // namespace parrotly
