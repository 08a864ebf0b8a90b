// SPDX-License-Identifier: MIT
#pragma once

// The reply file MultiMail hands to its editor, read as Parrotly's marker
// header followed by the quoted text. MultiMail expands the QuoteHead
// "@@PARROTLY%n@FROM %f%n@TO %t%n@SUBJ %s%n@AREA %a%n@DATE %d%n@@END" into one field a
// line, then writes an empty line and the quoted lines.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_lines.h"

namespace parrotly::multimail {

struct MarkedReply {
  std::string from;
  std::string to;
  std::string subject;
  std::string area;
  // Every quoted line, marks included, as MultiMail wrote it.
  std::vector<std::string> lines;
  // The original's date, as MultiMail writes it (@DATE, optional).
  std::string date{};
};

struct MarkerParse {
  enum class Status {
    kNoMarker,   // a new letter or a re-edit: the file goes to the editor as it is
    kMarked,     // reply holds the fields and the quoted lines
    kMalformed,  // the marker is there but cannot be used; problem says why
  };
  Status status = Status::kNoMarker;
  MarkedReply reply;
  std::string problem;
};

// Lines end at LF; a CR right before the LF belongs to the line end, so a file
// saved with CR LF reads the same. The first line must be "@@PARROTLY", with
// nothing after it but blanks. Inside the marker, "@FROM ", "@TO " and "@SUBJ "
// are needed once each; "@AREA " may be missing (no style shows it); other "@"
// lines are passed over, so a QuoteHead with more fields still works. "@@END"
// (blanks after it allowed) closes the marker; one empty line after it is
// MultiMail's own separator and is not quoted text.
MarkerParse ParseMarkedReply(std::string_view bytes);

}  // namespace parrotly::multimail
