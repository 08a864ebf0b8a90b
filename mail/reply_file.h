// SPDX-License-Identifier: MIT
#pragma once

// The file a mail or news reader hands to its editor for a reply, read as an
// optional header block, Parrotly's marker block and the reader's quote.
//
// The reader's attribution setting writes the marker, one field a line:
//
//   @@PARROTLY
//   @FROM José Ramírez        the author's display name
//   @ADDR jose@example.org    the author's address
//   @TO Marta Lindqvist       the addressee, where the reader can name it
//   @SUBJ Feeding parrots     the original's subject
//   @REPLYSUBJ Re: Feeding    the reply's subject (aerc has only that)
//   @DATE Tue, 03 Dec 2024    the original's date, as the reader writes it
//   @GROUP local.test         the newsgroup or folder (@AREA is the same)
//   @@END
//
// The block starts the file (aerc, alpine, NeoMutt without edit_headers) or
// follows the header block and its empty line (NeoMutt and Mutt with
// edit_headers, slrn, tin), or empty lines, the user's signature and an
// empty line (alpine without its signature-at-bottom feature). Every field
// may be missing; other "@" lines are passed over.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_lines.h"
#include "run/run_values.h"

namespace parrotly::mail {

struct MarkedFile {
  // The bytes before the marker, byte for byte: the header block and its
  // empty line, alpine's empty lines and signature, or nothing.
  std::string headers;
  // The reader's quote mark ("> ", " JR> ", "|> "), the first unit of the
  // first line after the marker (OuterMark); empty when that line has none.
  std::string mark;
  // The quoted lines as the reader wrote them, marks kept: the lines after
  // the marker that start with the mark (its trailing blanks not needed), up
  // to the first that does not; none without a mark. A stretch of the file's
  // bytes, read in place (TakeLineAt), so a reply of any size is held once.
  std::string_view quote;
  // The lines after the quote (a signature, say), as they are; the rest of
  // the file's bytes.
  std::string_view rest;
  // The file's own line end ("\n", "\r\n" or "\r"), which the reply's lines
  // get too; quote and rest are read at it (TakeLineAt).
  std::string line_end = "\n";
};

struct ReplyParse {
  enum class Status {
    kNoMarker,   // a new message, a forward, a re-edit: the file stays as it is
    kMarked,     // file and header hold the reply
    kMalformed,  // the marker is there but cannot be used; problem says why
  };
  Status status = Status::kNoMarker;
  MarkedFile file;
  // Who wrote to whom about what, from the marker and the reader's headers.
  // FromName: @FROM, else @ADDR, else the display name of the reply's To:
  // header. ToName: @TO; else, for a followup (a Newsgroups: header), @GROUP
  // or the groups; else the name in the reply's From: header, since the
  // original was sent to whoever answers it. Subject: @SUBJ, else @REPLYSUBJ
  // or the reply's Subject: header without the "Re:" the reader put before
  // it. Date (as the reader wrote it), Area (@GROUP or @AREA) and Address
  // (@ADDR) as the marker gives them; each may be empty.
  Header header;
  std::string problem;
};

// The file's lines end as its first line does (LineEndOf): at LF, a CR right
// before a LF belonging to the line end; in a file of old Mac line ends (its
// first a lone CR) at CR LF, CR or LF, as the settings file's do. A UTF-8 byte-order mark before
// the first line is passed over and kept in headers. The marker lines may have blanks after them.
// One empty line right after "@@END" is the attribution's own line end and not part of the quote.
// The file's quote and rest are views of bytes, which the caller keeps.
ReplyParse ParseReplyFile(std::string_view bytes);
// A text that ends with the call would leave the views dangling.
ReplyParse ParseReplyFile(std::string&& bytes) = delete;

// The parse of a file's first bytes (start; all of the file, or its start
// when it is longer), where they decide what the screen shows: marked only
// when the marker block, the reader's mark and the first `lines` quoted lines
// (all of the quote, where it ends sooner) stand in whole lines inside them,
// so that the headers, the header, the mark, the line end and those lines
// are what ParseReplyFile gives on the whole file. None: the whole file
// decides. Its quote is those lines (read no further), or all of a shorter
// quote; its rest is not the file's.
std::optional<ReplyParse> ParseReplyStart(std::string_view start, std::size_t lines);
std::optional<ReplyParse> ParseReplyStart(std::string&& start, std::size_t lines) = delete;

// The display name of an address field ("Name <a@b>", "\"Name\" <a@b>",
// "a@b (Name)", "a@b"): the name, else the address; the first address only.
std::string DisplayName(std::string_view field);

// The value of the header field (name without regard to case), continuation
// lines joined; empty when the block has none.
std::string HeaderValue(std::string_view headers, std::string_view name);

}  // namespace parrotly::mail
