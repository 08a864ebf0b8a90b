// SPDX-License-Identifier: MIT
#include "multimail/marker_header.h"

#include <array>
#include <optional>

#include "console/string_rules.h"
#include "editor/marker_block.h"

namespace parrotly::multimail {

namespace {

using editor::FieldOf;
using editor::IsMarkerLine;
using editor::kMarkerClosing;
using editor::kMarkerOpening;

struct Field {
  std::string_view key;  // with the space that MultiMail writes after it
  std::string MarkedReply::*value;
  bool needed;
};

constexpr std::array<Field, 5> kFields{{
    {"@FROM ", &MarkedReply::from, true},
    {"@TO ", &MarkedReply::to, true},
    {"@SUBJ ", &MarkedReply::subject, true},
    {"@AREA ", &MarkedReply::area, false},
    {"@DATE ", &MarkedReply::date, false},
}};

MarkerParse Malformed(std::string_view problem) {
  return editor::Malformed<MarkerParse>(problem);
}

}  // namespace

MarkerParse ParseMarkedReply(std::string_view bytes) {
  std::vector<std::string> lines = SplitLines(bytes);
  if (lines.empty() || !IsMarkerLine(lines.front(), kMarkerOpening)) return {};
  for (const auto& line : lines) {
    if (line.size() > static_cast<std::size_t>(kMaxTextLength)) {
      return Malformed("a line is longer than 32,767 characters");
    }
  }

  MarkerParse parse;
  std::array<bool, kFields.size()> seen{};
  std::size_t next = 1;
  for (;; ++next) {
    if (next == lines.size()) return Malformed("the marker header has no @@END line");
    const std::string& line = lines[next];
    if (IsMarkerLine(line, kMarkerClosing)) break;
    std::string_view value;
    const auto field = FieldOf(line, kFields, false, value);
    if (!field) continue;
    if (seen[*field]) {
      return Malformed("the marker header names " + std::string(kFields[*field].key) + "twice");
    }
    seen[*field] = true;
    parse.reply.*kFields[*field].value = std::string(value);
  }
  std::string missing;
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    if (kFields[i].needed && !seen[i]) {
      if (!missing.empty()) missing += ", ";
      missing += kFields[i].key.substr(0, kFields[i].key.size() - 1);
    }
  }
  if (!missing.empty()) return Malformed("the marker header lacks " + missing);

  ++next;  // past @@END
  if (next < lines.size() && lines[next].empty()) ++next;
  parse.reply.lines.assign(
      std::make_move_iterator(lines.begin() + static_cast<std::ptrdiff_t>(next)),
      std::make_move_iterator(lines.end()));
  parse.status = MarkerParse::Status::kMarked;
  return parse;
}

}  // namespace parrotly::multimail
