// SPDX-License-Identifier: MIT
#pragma once

// The reply file MultiMail hands to its editor, read as Parrotly's marker
// header followed by the quoted text. MultiMail expands the QuoteHead
// "@@PARROTLY%n@FROM %f%n@TO %t%n@SUBJ %s%n@AREA %a%n@DATE %d%n@@END" into one field a
// line, then writes an empty line and the quoted lines.

#include <string>
#include <string_view>

#include "console/text_lines.h"
#include "run/run_values.h"

namespace parrotly::multimail {

struct MarkedReply {
  // Who wrote to whom: @FROM, @TO, @SUBJ, @AREA and the original's date
  // (@DATE, optional) as MultiMail writes them.
  Header header;
  // Every quoted line, marks included, as MultiMail wrote it: the file's
  // bytes after the marker and its empty line, read in place (lines end at
  // LF, a CR before it dropped), so a reply of any size is held once.
  std::string_view quote;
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
// MultiMail's own separator and is not quoted text. The quote is a view of
// bytes, which the caller keeps.
MarkerParse ParseMarkedReply(std::string_view bytes);
// A text that ends with the call would leave the quote dangling.
MarkerParse ParseMarkedReply(std::string&& bytes) = delete;

}  // namespace parrotly::multimail
