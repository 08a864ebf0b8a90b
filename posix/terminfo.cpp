#include "posix/terminfo.h"

#include <term.h>

#include <string_view>

namespace parrotly {

namespace {

bool Has(const char* capability) {
  // tigetstr gives (char*)-1 for a name that is not a string capability.
  return capability != nullptr &&
         capability != reinterpret_cast<const char*>(-1) &&  // NOLINT(performance-no-int-to-ptr)
         *capability != '\0';
}

}  // namespace

TerminalTraits ReadTerminfo(const char* type, int fd, bool alternate_screen) {
  TerminalTraits traits;
  int status = 0;
  // With a status to fill, setupterm reports a missing entry there instead of
  // printing and exiting.
  if (type == nullptr || *type == '\0' || ::setupterm(type, fd, &status) != 0 || status != 1) {
    traits.addressable = false;
    return traits;
  }
  traits.addressable = Has(::tigetstr(const_cast<char*>("cup")));
  traits.erases_with_background = ::tigetflag(const_cast<char*>("bce")) > 0;
  traits.wraps_at_once = traits.addressable && ::tigetflag(const_cast<char*>("am")) > 0 &&
                         ::tigetflag(const_cast<char*>("xenl")) <= 0;
  // Only the ECMA-48 form (the character, then CSI count-1 b) is sent.
  const char* rep = ::tigetstr(const_cast<char*>("rep"));
  if (Has(rep)) {
    const std::string_view form(rep);
    traits.repeats = form.find("\x1b[") != std::string_view::npos && form.back() == 'b';
  }
  const char* enter = ::tigetstr(const_cast<char*>("smcup"));
  const char* leave = ::tigetstr(const_cast<char*>("rmcup"));
  if (alternate_screen && traits.addressable && Has(enter) && Has(leave)) {
    traits.enter_alternate_screen = enter;
    traits.leave_alternate_screen = leave;
  }
  ::del_curterm(cur_term);
  return traits;
}

}  // namespace parrotly
