// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string_view>

namespace parrotly {

// Writes all of bytes to fd, going on after partial writes and interrupted
// calls (and waiting when the descriptor is non-blocking). False when the
// descriptor fails for good: a terminal that has gone, a closed pipe.
bool WriteAll(int fd, std::string_view bytes);

enum class WriteEnd { kWritten, kFailed, kGaveUp };

// WriteAll for a descriptor that may stop taking bytes for good (a terminal
// held by flow control or nobody reading it): it waits on fd and on wake_fd
// together, and gives up, with the rest unwritten, as soon as give_up() holds
// after a wake-up or an interrupted call; other wake-ups it drains (so what
// they mean must be kept elsewhere, as the signal handlers' flags are). fd should be non-blocking;
// a blocking one can only give way to a signal that interrupts the write.
WriteEnd WriteAllUnless(int fd, std::string_view bytes, int wake_fd,
                        const std::function<bool()>& give_up);

}  // namespace parrotly
