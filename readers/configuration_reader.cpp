#include "readers/configuration_reader.h"

#include <array>
#include <string>
#include <string_view>

#include "console/string_rules.h"
#include "console/text_files.h"

namespace parrotly {

namespace {
constexpr int kChannel = 1;
}  // namespace

void ReadConfiguration(Program& program) {
  std::string& path = program.ConfigPath;
  if (!path.empty() && path.back() == '\\') path = JoinText(path, "Config.Olx");
  program.error_trap = ErrorTrap::ToHelpScreen;

  TextFiles& files = program.files;
  files.OpenInput(path, kChannel);
  const std::array<std::pair<std::string_view, std::string*>, 3> keys{{
      {"WORK", &program.WorkDir},
      {"QUOTEDFILE", &program.QuotedFile},
      {"REPLYFILE", &program.ReplyFile},
  }};
  while (!files.AtEnd(kChannel)) {
    const std::string line = UpperCase(files.ReadLine(kChannel));
    for (const auto& [key, target] : keys) {
      if (FindText(line, key) == 0) continue;
      // Not a key = value parse: the first "=" of the whole line counts,
      // wherever the key stands, and only spaces after it are skipped.
      int p = FindText(line, "=");
      while (MidPart(line, p + 1, 1) == " ") ++p;
      std::string value = MidPart(line, p + 1, kMaxTextLength);
      *target = target == &program.WorkDir ? JoinText(value, "\\") : std::move(value);
    }
  }
}

}  // namespace parrotly
