#include "posix/terminal_display.h"

#include <sys/ioctl.h>
#include <termios.h>

#include "posix/posix_io.h"

namespace parrotly {

TerminalSize TerminalDisplay::QuerySize() const {
  winsize ws{};
  if (::ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return {};
  return {ws.ws_row, ws.ws_col};
}

void TerminalDisplay::Send(const std::string& bytes) {
  if (bytes.empty() || broken_) return;
  if (WriteAll(fd_, bytes)) {
    bytes_written_ += bytes.size();
  } else {
    broken_ = true;  // the terminal has gone: the run goes on without it
  }
}

void TerminalDisplay::Present(const TextScreen& screen) {
  if (fd_ < 0 || ended_) return;
  std::string out(static_cast<std::size_t>(pending_beeps_), '\a');
  pending_beeps_ = 0;
  renderer_.Render(Frame::Of(screen), QuerySize(), out);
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
