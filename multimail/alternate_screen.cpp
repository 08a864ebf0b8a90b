#include "multimail/alternate_screen.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "posix/posix_io.h"

// Last: it defines macros such as `lines` and `columns`.
#include <term.h>

namespace parrotly::multimail {

namespace {

// A terminfo string of the terminal type, empty when it has none.
std::string Capability(const char* name) {
  const char* value = ::tigetstr(const_cast<char*>(name));
  // tigetstr gives (char*)-1 for a name that is not a string capability.
  if (value == nullptr ||
      value == reinterpret_cast<const char*>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    return {};
  }
  return value;
}

}  // namespace

AlternateScreen::AlternateScreen() {
  if (::isatty(STDOUT_FILENO) == 1) {
    fd_ = STDOUT_FILENO;
  } else {
    fd_ = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    owned_ = fd_ >= 0;
  }
  const char* type = std::getenv("TERM");
  int status = 0;
  if (fd_ < 0 || type == nullptr || *type == '\0' || ::setupterm(type, fd_, &status) != 0 ||
      status != 1) {
    return;
  }
  const std::string enter = Capability("smcup");
  leave_ = Capability("rmcup");
  ::del_curterm(cur_term);
  WriteAll(fd_, enter);
}

AlternateScreen::~AlternateScreen() {
  if (fd_ >= 0) WriteAll(fd_, leave_);
  if (owned_) ::close(fd_);
}

}  // namespace parrotly::multimail
