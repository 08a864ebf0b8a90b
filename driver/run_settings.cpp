// SPDX-License-Identifier: MIT
#include "driver/run_settings.h"

#include "readers/settings_file.h"

namespace parrotly {

// Reads a program's settings and fits them to that program. LoadRunSettings writes a line for each
// problem and carries on, then passes what was read through SettingsFor, which picks the long-line
// default; WithStyleTexts is a separate step on its own copy.
ReplySettings SettingsFor(const Settings& settings, bool wrap_by_default) {
  ReplySettings reply = settings.reply;
  // All three must hold: without a file, or with a long-lines choice in it, the value read stands.
  if (settings.from_file && !settings.long_lines_given && wrap_by_default) {
    reply.shape.long_lines = LongLines::kWrap;
  }
  return reply;
}

ReplySettings LoadRunSettings(const Environment& environment, StandardOutput& standard_error,
                              std::string_view program, bool wrap_by_default,
                              const TextTarget& reply) {
  const SettingsRead read = LoadSettings(environment, reply);
  for (const SettingsProblem& problem : read.problems) {
    standard_error.Write(ProblemLine(program, problem));
  }
  return SettingsFor(read.settings, wrap_by_default);
}

ReplySettings WithStyleTexts(ReplySettings settings,
                             const std::function<std::string(std::string_view)>& convert,
                             TextCharset charset) {
  for (OwnStyle& style : settings.own_styles) {
    style.name = convert(style.name);
    style.charset = charset;
    for (TemplatePiece& piece : style.header) {
      // Only a kText piece has its text converted, but the around strings are converted for every
      // piece.
      if (piece.field == TemplateField::kText) piece.text = convert(piece.text);
      for (std::string& text : piece.around) text = convert(text);
    }
  }
  return settings;
}

}  // namespace parrotly
