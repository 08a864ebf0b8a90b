// SPDX-License-Identifier: MIT
#include "readers/configuration_reader.h"

#include <array>
#include <string>
#include <string_view>

#include "console/string_rules.h"

namespace parrotly {

namespace {
constexpr int kChannel = 1;
}  // namespace

std::string ResolveConfigPath(std::string_view config_path) {
  // A trailing slash, as a shell's completion leaves it, names the folder too.
  if (!config_path.empty() && (config_path.back() == '\\' || config_path.back() == '/'))
    return JoinText(config_path, "Config.Olx");
  return std::string(config_path);
}

ConfigNames ReadConfiguration(TextFiles& files, std::string_view path) {
  ConfigNames names;
  files.OpenInput(path, kChannel);
  const std::array<std::pair<std::string_view, std::string*>, 3> keys{{
      {"WORK", &names.WorkDir},
      {"QUOTEDFILE", &names.QuotedFile},
      {"REPLYFILE", &names.ReplyFile},
  }};
  // Lines without a key change nothing: they are passed over unread.
  static constexpr std::array<std::string_view, 3> kKeys{"WORK", "QUOTEDFILE", "REPLYFILE"};
  while (true) {
    files.PassOverLinesWithout(kChannel, kKeys);
    if (files.AtEnd(kChannel)) break;
    const std::string line = UpperCase(files.ReadLine(kChannel));
    for (const auto& [key, target] : keys) {
      if (FindText(line, key) == 0) continue;
      // Not a key = value parse: the first "=" of the whole line counts,
      // wherever the key stands, and only spaces after it are skipped.
      int p = FindText(line, "=");
      while (MidPart(line, p + 1, 1) == " ") ++p;
      std::string value = MidPart(line, p + 1, kMaxTextLength);
      *target = target == &names.WorkDir ? JoinText(value, "\\") : std::move(value);
    }
  }
  return names;
}

}  // namespace parrotly
