/*
 * Loads the user's settings and fits them to one program: problems found on the way are reported
 * without stopping the load, the program's long-line default fills in only what the file leaves
 * open, and style texts can be converted in a separate step.
 */
#include "driver/run_settings.h"

#include "readers/settings_file.h"

namespace parrotly {

ReplySettings SettingsFor(const Settings& settings, bool wrap_by_default) {
  ReplySettings reply = settings.reply;
  if (settings.from_file && !settings.long_lines_given && wrap_by_default) {
    reply.shape.long_lines = LongLines::kWrap;
  }
  return reply;
}

ReplySettings LoadRunSettings(const Environment& environment, StandardOutput& standard_error,
                              std::string_view program, bool wrap_by_default) {
  const SettingsRead read = LoadSettings(environment);
  for (const SettingsProblem& problem : read.problems) {
    standard_error.Write(ProblemLine(program, problem));
  }
  return SettingsFor(read.settings, wrap_by_default);
}

ReplySettings WithStyleTexts(ReplySettings settings,
                             const std::function<std::string(std::string_view)>& convert) {
  // settings came by value, so the caller's copy keeps its unconverted texts.
  for (OwnStyle& style : settings.own_styles) {
    style.name = convert(style.name);
    for (TemplatePiece& piece : style.header) {
      if (piece.field == TemplateField::kText) piece.text = convert(piece.text);
    }
  }
  return settings;
}

}  // namespace parrotly
