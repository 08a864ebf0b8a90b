// SPDX-License-Identifier: MIT
#pragma once

// The user's settings file, read from its bytes: plain "key = value" lines,
// "#" comments and [style NAME] sections. Pure: the bytes come in, the
// settings and the lines that could not be read come out, and a mistake never
// stops a run.

#include <functional>
#include <optional>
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

// Where the own styles' names and header texts go: the file is UTF-8, the
// reply is in the program's charset. encode gives a character's bytes there,
// none when the charset lacks it; without encode the texts stay UTF-8.
struct TextTarget {
  TextCharset charset = TextCharset::kUtf8;
  std::string name = "UTF-8";  // as the problem lines name it
  std::function<std::optional<std::string>(char32_t)> encode{};
};
TextTarget Cp437Target();
TextTarget Latin1Target();

// The settings in the bytes; file names the file in the problems. Lines end
// at LF, CR LF or CR; a UTF-8 byte-order mark at the start is passed over.
// Every other line that cannot be read is one problem, and the rest of the
// file is still taken. The own styles' texts are read as UTF-8 and put into
// the target's charset: a character it lacks becomes a stand-in ("EUR" for
// the euro sign, "?" where nothing is near), one problem a character and
// line; a text that is not UTF-8 keeps its bytes (a file written in the
// reply's charset, as before UTF-8 was the rule), one problem a line.
SettingsRead ReadSettings(std::string_view bytes, std::string_view file,
                          const TextTarget& target = {});

// An own style's header line from its template text: "{from}", "{to}",
// "{subject}", "{area}" (or "{group}"), "{first}", "{initials}", "{date}" and
// "{address}" are fields; "{date:On %, }" is an optional piece, written only
// when its field is known, with each "%" its value ("%%" is "%", "\}" is
// "}"); "\n" ends a line, "{{" is "{" and "\\" is "\". why is set for a
// field or piece it cannot read, whose "{" then stays as text.
std::vector<TemplatePiece> ReadTemplate(std::string_view text, std::string& why);

// The line standard error gets for a problem: "program: file:line: why",
// control bytes shown as text.
std::string ProblemLine(std::string_view program, const SettingsProblem& problem);

}  // namespace parrotly
