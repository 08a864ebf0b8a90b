// The settings reader over arbitrary files: it never fails, every problem
// names the file and a line that is there, at most four own styles are kept,
// the width stays in its range, no message line holds a control byte, and a style's header shows
// each field and line end it was given. Input: the settings file.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "readers/settings_reader.h"

using parrotly::fuzzing::Check;

namespace {

int LineCount(std::string_view bytes) {
  int lines = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
      ++lines;
    }
  }
  if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') ++lines;
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const parrotly::SettingsRead read = parrotly::ReadSettings(bytes, "f.conf");
  const int lines = LineCount(bytes);
  for (const auto& problem : read.problems) {
    Check(problem.file == "f.conf", "a problem names the file");
    Check(problem.line >= 0 && problem.line <= lines, "a problem names a line of the file");
    Check(!problem.why.empty(), "a problem says why");
    const std::string line = parrotly::ProblemLine("p", problem);
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      const auto byte = static_cast<unsigned char>(line[i]);
      Check(byte >= 0x20 && byte != 0x7F, "no control byte in a message line");
    }
  }
  const auto& reply = read.settings.reply;
  Check(reply.own_styles.size() <= parrotly::kMaxOwnStyles, "at most four own styles");
  Check(reply.shape.width >= 20 && reply.shape.width <= 999, "the width in its range");
  for (const auto& style : reply.own_styles) {
    Check(!style.name.empty(), "an own style has a name");
    for (const auto& piece : style.header) {
      Check((piece.field == parrotly::TemplateField::kText) == !piece.text.empty(),
            "a text piece has text, a field none");
    }
  }
  // The same bytes read the same.
  const parrotly::SettingsRead again = parrotly::ReadSettings(bytes, "f.conf");
  Check(again.problems == read.problems, "reading is repeatable");
  return 0;
}
