// SPDX-License-Identifier: MIT
#include "mail/compose.h"

#include "console/text_lines.h"

namespace parrotly::mail {

QuoteSource QuoteOf(const MarkedFile& file, MessageLines& held) {
  QuoteSource quote{.text = file.quote, .mark = file.mark, .keep_whole = true};
  // The engine reads a stretch at LF; a file of lone CR ends is read into
  // lines first.
  if (file.line_end == "\r") {
    held = SplitLinesAt(file.quote, file.line_end);
    quote.lines = held;
  }
  return quote;
}

namespace {

// The lines of a stretch of the file as they are, each with the sink's line
// end.
void WriteLines(TextOutput& sink, std::string_view text, std::string_view line_end) {
  while (!text.empty()) {
    sink.WriteText(TakeLineAt(text, line_end));
    sink.EndLine();
  }
}

}  // namespace

void WriteReplyFile(TextOutput& sink, std::optional<ReplyStyle> style, const MarkedFile& file,
                    const Header& header, const ReplyCharset& charset,
                    const ReplySettings& settings) {
  // The headers keep their own line ends, byte for byte.
  sink.WriteText(file.headers);
  if (style) {
    MessageLines held;
    WriteReply(sink, *style, header, QuoteOf(file, held), charset, settings);
  } else {
    sink.WriteText(header.Date.empty() ? header.FromName + " wrote:"
                                       : "On " + header.Date + ", " + header.FromName + " wrote:");
    sink.EndLine();
    WriteLines(sink, file.quote, file.line_end);
  }
  WriteLines(sink, file.rest, file.line_end);
}

std::string ComposeReply(std::optional<ReplyStyle> style, const MarkedFile& file,
                         const Header& header, const ReplyCharset& charset,
                         const ReplySettings& settings) {
  StringSink sink(charset.utf8, file.line_end);
  WriteReplyFile(sink, style, file, header, charset, settings);
  return std::move(sink.text());
}

}  // namespace parrotly::mail
