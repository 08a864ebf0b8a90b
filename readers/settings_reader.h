#pragma once

// The user's settings file, read from its bytes: plain "key = value" lines,
// "#" comments and [style NAME] sections. Pure: the bytes come in, the
// settings and the lines that could not be read come out, and a mistake never
// stops a run.

#include <string>
#include <string_view>
#include <vector>

#include "run/settings.h"

namespace parrotly {

// A line of the file that was not taken, and why. line is 0 for the file as a
// whole.
struct SettingsProblem {
  std::string file;
  int line = 0;
  std::string why;
  bool operator==(const SettingsProblem&) const = default;
};

struct SettingsRead {
  Settings settings{};
  std::vector<SettingsProblem> problems{};
};

// The settings in the bytes; file names the file in the problems. Lines end
// at LF, CR LF or CR; a UTF-8 byte-order mark at the start is passed over.
// Every other line that cannot be read is one problem, and the rest of the
// file is still taken.
SettingsRead ReadSettings(std::string_view bytes, std::string_view file);

// An own style's header from its template text: "{from}", "{to}",
// "{subject}", "{area}" (or "{group}"), "{first}", "{initials}", "{date}" and
// "{address}" are fields, "\n" ends a line, "{{" is "{" and "\\" is "\". why
// is set for a field or escape it does not know, which then stays as text.
std::vector<TemplatePiece> ReadTemplate(std::string_view text, std::string& why);

// The line standard error gets for a problem: "program: file:line: why",
// control bytes shown as text.
std::string ProblemLine(std::string_view program, const SettingsProblem& problem);

}  // namespace parrotly
