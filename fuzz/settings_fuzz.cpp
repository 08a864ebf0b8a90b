// SPDX-License-Identifier: MIT
// The settings reader over arbitrary files: it never fails, every problem
// names the file and a line that is there, at most four own styles are kept,
// the width stays in its range, no message line holds a control byte, and a style's header shows
// each field and line end it was given, each header line ended. Read for
// code page 437 and Latin-1 the styles are the same but for their texts,
// which hold no control byte the file did not; read for UTF-8 every text is
// UTF-8. The header a style writes has at most one line a line end. Input:
// the settings file.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/visible_text.h"
#include "fuzz/fuzz_support.h"
#include "quoting/own_style.h"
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

// Every text of the style: its name, its text pieces and optional pieces.
template <typename Each>
void ForEachText(const parrotly::OwnStyle& style, Each each) {
  each(style.name);
  for (const auto& piece : style.header) {
    each(piece.text);
    for (const auto& text : piece.around) each(text);
  }
}

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0, length = 0; i < text.size(); i += length) {
    if (!parrotly::DecodeUtf8(text.substr(i), length)) return false;
  }
  return true;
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
  std::string controls;  // the control bytes of the file
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) controls += c;
  }
  const parrotly::Header header{.ToName = "t", .FromName = "\xc3\xa9lodie durand", .Date = "d"};
  for (const auto& style : reply.own_styles) {
    Check(!style.name.empty(), "an own style has a name");
    std::size_t line_ends = 0;
    for (const auto& piece : style.header) {
      Check((piece.field == parrotly::TemplateField::kText) == !piece.text.empty(),
            "a text piece has text, a field none");
      if (piece.field == parrotly::TemplateField::kLineEnd) ++line_ends;
    }
    Check(style.header.empty() || style.header.back().field == parrotly::TemplateField::kLineEnd,
          "each header line ends");
    Check(parrotly::OwnHeaderPieces(style, header).size() <= line_ends,
          "at most one header line a line end");
    ForEachText(style, [](const std::string& text) { Check(IsUtf8(text), "UTF-8 texts"); });
  }
  for (const parrotly::TextTarget& target : {parrotly::Cp437Target(), parrotly::Latin1Target()}) {
    const auto& styles = parrotly::ReadSettings(bytes, "f.conf", target).settings.reply.own_styles;
    Check(styles.size() == reply.own_styles.size(), "as many styles in every charset");
    for (std::size_t i = 0; i < styles.size(); ++i) {
      Check(styles[i].charset == target.charset, "the styles know their charset");
      Check(styles[i].header.size() == reply.own_styles[i].header.size(), "the same pieces");
      ForEachText(styles[i], [&](const std::string& text) {
        for (const char c : text) {
          if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            Check(controls.find(c) != std::string::npos, "no control byte the file had not");
          }
        }
      });
    }
  }
  // The same bytes read the same.
  const parrotly::SettingsRead again = parrotly::ReadSettings(bytes, "f.conf");
  Check(again.problems == read.problems, "reading is repeatable");
  return 0;
}
