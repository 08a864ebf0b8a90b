// SPDX-License-Identifier: MIT
#pragma once

// The reply in the style picked, made from a marked file: the reader's
// headers as they were, the style's header where the marker was (the one
// composer, WriteReply), then the quote and whatever followed it.

#include <optional>
#include <string>

#include "mail/reply_file.h"
#include "quoting/reply_writer.h"
#include "run/run_values.h"
#include "run/settings.h"

namespace parrotly::mail {

// Where the file's quote is: its quoted lines with the reader's mark, kept
// whole (a mail reply never loses quoted text), read in place; held: where
// the lines are kept when they must be read into lines first.
QuoteSource QuoteOf(const MarkedFile& file, MessageLines& held);

// The whole file in the style, written into sink (its lines ended as the sink
// ends them: with the file's own line_end for the file); none: the
// ordinary attribution ("On DATE, NAME wrote:", "NAME wrote:" without a date)
// above the quote as it was. header: who wrote to whom about what
// (ReplyParse::header). charset: the file's; the sink ends lines as the
// file does (MarkedFile::line_end).
void WriteReplyFile(TextOutput& sink, std::optional<ReplyStyle> style, const MarkedFile& file,
                    const Header& header, const ReplyCharset& charset,
                    const ReplySettings& settings = {});

// The same, as one text with the file's own line end.
std::string ComposeReply(std::optional<ReplyStyle> style, const MarkedFile& file,
                         const Header& header, const ReplyCharset& charset,
                         const ReplySettings& settings = {});

}  // namespace parrotly::mail
