// SPDX-License-Identifier: MIT
#include "posix/terminal_display.h"

#include <sys/ioctl.h>
#include <termios.h>

#include "posix/posix_io.h"
#include "posix/terminal_guard.h"

namespace parrotly {

TerminalSize TerminalDisplay::QuerySize() const {
  winsize ws{};
  if (::ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return {};
  return {ws.ws_row, ws.ws_col};
}

void TerminalDisplay::Send(const std::string& bytes) {
  if (bytes.empty() || broken_) return;
  // A fatal signal leaves the alternate screen from before the bytes that
  // enter it go out until after those that leave it.
  const std::string leave = renderer_.AlternateScreenLeave();
  if (guard_ != nullptr && !leave.empty()) guard_->SetAlternateScreenLeave(leave);
  const WriteEnd end =
      guard_ == nullptr
          ? (WriteAll(fd_, bytes) ? WriteEnd::kWritten : WriteEnd::kFailed)
          : WriteAllUnless(fd_, bytes, guard_->wake_fd(), [this] { return guard_->Pending(); });
  switch (end) {
    case WriteEnd::kWritten:
      bytes_written_ += bytes.size();
      break;
    case WriteEnd::kGaveUp:
      // Part of the frame is out: what the terminal shows is unknown. A stop
      // ends the run; after a suspend the frame is painted afresh.
      renderer_.Forget();
      if (guard_->StopRequested()) broken_ = true;
      break;
    case WriteEnd::kFailed:
      broken_ = true;  // the terminal has gone: the run goes on without it
      break;
  }
  if (guard_ != nullptr) guard_->SetAlternateScreenLeave(leave);
}

void TerminalDisplay::Present(const TextScreen& screen) {
  if (fd_ < 0 || ended_) return;
  std::string out(static_cast<std::size_t>(pending_beeps_), '\a');
  pending_beeps_ = 0;
  const TerminalSize size = QuerySize();
  if (CutsTheScreen(size)) cut_size_ = size;
  renderer_.Render(Frame::Of(screen), size, out);
  Send(out);
}

void TerminalDisplay::End() {
  if (fd_ < 0 || ended_) return;
  ended_ = true;
  std::string out(static_cast<std::size_t>(pending_beeps_), '\a');
  pending_beeps_ = 0;
  renderer_.RenderEnd(out);
  Send(out);
}

}  // namespace parrotly

namespace parrotly {

void TerminalDisplay::HandBack() {
  if (fd_ < 0 || ended_) return;
  std::string out;
  renderer_.RenderHandBack(out);
  Send(out);
}

}  // namespace parrotly
