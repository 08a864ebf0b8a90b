// SPDX-License-Identifier: MIT
#include "posix/terminfo.h"

#include <term.h>

#include <array>
#include <string_view>

namespace parrotly {

namespace {

// The capability of each control, and xterm-256color's string for it.
struct Capability {
  Control control;
  const char* name;
  const char* xterm;
};
constexpr std::array<Capability, kControlCount> kCapabilities{{
    {Control::kMoveTo, "cup", "\x1b[%i%p1%d;%p2%dH"},
    {Control::kHome, "home", "\x1b[H"},
    {Control::kClear, "clear", "\x1b[H\x1b[2J"},
    {Control::kEraseBelow, "ed", "\x1b[J"},
    {Control::kEraseRight, "el", "\x1b[K"},
    {Control::kRight, "cuf1", "\x1b[C"},
    {Control::kRightBy, "cuf", "\x1b[%p1%dC"},
    {Control::kReturn, "cr", "\r"},
    {Control::kDown, "cud1", "\n"},
    {Control::kNewLine, "ind", "\n"},
    {Control::kPlain, "sgr0", "\x1b(B\x1b[m"},
    {Control::kForeground, "setaf",
     "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m"},
    {Control::kBackground, "setab",
     "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m"},
    {Control::kBold, "bold", "\x1b[1m"},
    {Control::kBlink, "blink", "\x1b[5m"},
    {Control::kReverse, "rev", "\x1b[7m"},
    {Control::kHideCursor, "civis", "\x1b[?25l"},
    {Control::kShowCursor, "cnorm", "\x1b[?12l\x1b[?25h"},
    {Control::kCursorShape, "Ss", "\x1b[%p1%d q"},
    {Control::kRepeat, "rep", "%p1%c\x1b[%p2%{1}%-%db"},
    {Control::kEnterAlternateScreen, "smcup", "\x1b[?1049h\x1b[22;0;0t"},
    {Control::kLeaveAlternateScreen, "rmcup", "\x1b[?1049l\x1b[23;0;0t"},
}};

// The entry's string, or empty where it has none. One that takes a text
// parameter is dropped: every parameter given is a number.
std::string Usable(const char* capability) {
  // tigetstr gives (char*)-1 for a name that is not a string capability.
  if (capability == nullptr ||
      capability == reinterpret_cast<const char*>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    return {};
  }
  const std::string_view form(capability);
  if (form.find("%s") != std::string_view::npos || form.find("%l") != std::string_view::npos) {
    return {};
  }
  return std::string(form);
}

// Only the ECMA-48 form of a repeat (the character, then CSI count-1 b) is
// sent: what the renderer counts on.
bool RepeatsAsEcma48(const std::string& rep) {
  return !rep.empty() && FormatControl(rep, 'x', 5) == "x\x1b[4b";
}

}  // namespace

std::string FormatControl(const std::string& form, int first, int second) {
  if (form.empty()) return {};
  const char* formatted =
      form.find('%') == std::string::npos ? form.c_str() : ::tiparm(form.c_str(), first, second);
  if (formatted == nullptr) return {};
  // Padding: $<5>, $<2*/>, $<1.5>.
  std::string out;
  for (const char* p = formatted; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while ((*end >= '0' && *end <= '9') || *end == '.' || *end == '*' || *end == '/') ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

TerminalTraits XtermTraits(bool alternate_screen) {
  TerminalTraits traits{.addressable = true,
                        .erases_with_background = true,
                        .repeats = true,
                        .alternate_screen = alternate_screen,
                        .colours = 256,
                        .format = FormatControl};
  for (const Capability& c : kCapabilities) traits[c.control] = c.xterm;
  return traits;
}

TerminalTraits ReadTerminfo(const char* type, int fd, bool alternate_screen) {
  if (type == nullptr || *type == '\0') return {};
  int status = 0;
  // With a status to fill, setupterm reports a missing entry there instead of
  // printing and exiting.
  if (::setupterm(type, fd, &status) != 0 || status != 1) return XtermTraits(alternate_screen);
  TerminalTraits traits;
  for (const Capability& c : kCapabilities) {
    traits[c.control] = Usable(::tigetstr(const_cast<char*>(c.name)));
  }
  traits.addressable = !traits[Control::kMoveTo].empty();
  traits.erases_with_background = ::tigetflag(const_cast<char*>("bce")) > 0;
  traits.wraps_at_once =
      ::tigetflag(const_cast<char*>("am")) > 0 && ::tigetflag(const_cast<char*>("xenl")) <= 0;
  traits.colours = std::max(0, ::tigetnum(const_cast<char*>("colors")));
  ::del_curterm(cur_term);
  if (!traits.addressable) return {};
  traits.format = FormatControl;
  if (!RepeatsAsEcma48(traits[Control::kRepeat])) traits[Control::kRepeat].clear();
  traits.repeats = !traits[Control::kRepeat].empty();
  traits.alternate_screen = alternate_screen && !traits[Control::kEnterAlternateScreen].empty() &&
                            !traits[Control::kLeaveAlternateScreen].empty();
  // Colours and attributes that cannot be turned off again are not used.
  if (traits[Control::kPlain].empty()) {
    traits.colours = 0;
    for (Control c : {Control::kBold, Control::kBlink, Control::kReverse}) traits[c].clear();
  }
  if (traits[Control::kForeground].empty() || traits[Control::kBackground].empty()) {
    traits.colours = 0;
  }
  return traits;
}

}  // namespace parrotly
