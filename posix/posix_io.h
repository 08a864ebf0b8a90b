#pragma once

#include <string_view>

namespace parrotly {

// Writes all of bytes to fd, going on after partial writes and interrupted
// calls (and waiting when the descriptor is non-blocking). False when the
// descriptor fails for good: a terminal that has gone, a closed pipe.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace parrotly
