// SPDX-License-Identifier: MIT
#include "posix/posix_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace parrotly {

bool WriteAll(int fd, std::string_view bytes) {
  return WriteAllUnless(fd, bytes, -1, [] { return false; }) == WriteEnd::kWritten;
}

WriteEnd WriteAllUnless(int fd, std::string_view bytes, int wake_fd,
                        const std::function<bool()>& give_up) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) {
      if (give_up()) return WriteEnd::kGaveUp;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (give_up()) return WriteEnd::kGaveUp;
      pollfd p[2] = {{fd, POLLOUT, 0}, {wake_fd, POLLIN, 0}};
      if (::poll(p, wake_fd >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) return WriteEnd::kFailed;
      if (p[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return WriteEnd::kFailed;
      if (p[1].revents != 0 && !give_up()) {
        // A wake-up for something else: what it was stays noted where the
        // signal handler put it, so the pipe is drained here lest it spin.
        char drain[64];
        while (::read(wake_fd, drain, sizeof drain) > 0) {
        }
      }
      continue;
    }
    return WriteEnd::kFailed;
  }
  return WriteEnd::kWritten;
}

}  // namespace parrotly
