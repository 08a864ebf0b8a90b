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

// Reads the marker block at the top of a reply into Header fields and leaves the quote as a view
// of what follows. ParseMarkedReply checks the opening line, then the line lengths, then walks the
// block with kFields as its table. The index found there picks both the Header member to fill and
// the flag in seen, which later tells repeated and missing fields.
struct Field {
  std::string_view key;  // with the space that MultiMail writes after it
  std::string Header::*value;
  bool needed;
};

constexpr std::array<Field, 5> kFields{{
    {"@FROM ", &Header::FromName, true},
    {"@TO ", &Header::ToName, true},
    {"@SUBJ ", &Header::Subject, true},
    {"@AREA ", &Header::Area, false},
    {"@DATE ", &Header::Date, false},
}};

MarkerParse Malformed(std::string_view problem) {
  return editor::Malformed<MarkerParse>(problem);
}

}  // namespace

MarkerParse ParseMarkedReply(std::string_view bytes) {
  std::string_view rest = bytes;
  if (rest.empty() || !IsMarkerLine(TakeLine(rest), kMarkerOpening)) return {};
  // The length check covers the quote as well as the marker, and comes after the opening line has
  // matched, so a file without a marker is never called malformed for its long lines.
  for (std::string_view lines = bytes; !lines.empty();) {
    if (TakeLine(lines).size() > static_cast<std::size_t>(kMaxTextLength)) {
      return Malformed("a line is longer than 32,767 characters");
    }
  }

  MarkerParse parse;
  std::array<bool, kFields.size()> seen{};
  for (;;) {
    if (rest.empty()) return Malformed("the marker header has no @@END line");
    const std::string_view line = TakeLine(rest);
    if (IsMarkerLine(line, kMarkerClosing)) break;
    std::string_view value;
    const auto field = FieldOf(line, kFields, editor::EndBlanks::kKept, value);
    if (!field) continue;
    if (seen[*field]) {
      return Malformed("the marker header names " + std::string(kFields[*field].key) + "twice");
    }
    seen[*field] = true;
    parse.reply.header.*kFields[*field].value = std::string(value);
  }
  std::string missing;
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    // A field counts as present once its line was seen, even with an empty value.
    if (kFields[i].needed && !seen[i]) {
      if (!missing.empty()) missing += ", ";
      // The key's closing space is cut here: with two fields absent, missing reads "@TO, @SUBJ".
      missing += kFields[i].key.substr(0, kFields[i].key.size() - 1);
    }
  }
  if (!missing.empty()) return Malformed("the marker header lacks " + missing);

  // MultiMail's empty line after @@END is no quoted line.
  if (std::string_view after = rest; !after.empty() && TakeLine(after).empty()) rest = after;
  parse.reply.quote = rest;
  parse.status = MarkerParse::Status::kMarked;
  return parse;
}

}  // namespace parrotly::multimail
