#include "mail/compose.h"

namespace parrotly::mail {

QuoteSource QuoteOf(const MarkedFile& file) {
  return QuoteSource{.lines = file.quoted, .mark = file.mark, .keep_whole = true};
}

Header HeaderOf(const MarkedFile& file, const ReplyNames& names) {
  return Header{.ToName = names.addressee,
                .FromName = names.author,
                .Subject = names.subject,
                .Area = file.fields.group,
                .Date = names.date,
                .Address = file.fields.address};
}

void WriteReplyFile(TextOutput& sink, std::optional<ReplyStyle> style, const MarkedFile& file,
                    const ReplyNames& names, const ReplyCharset& charset,
                    const ReplySettings& settings) {
  // The headers keep their own line ends, byte for byte.
  sink.WriteText(file.headers);
  if (style) {
    WriteReply(sink, *style, HeaderOf(file, names), QuoteOf(file), charset, settings);
  } else {
    sink.WriteText(names.date.empty() ? names.author + " wrote:"
                                      : "On " + names.date + ", " + names.author + " wrote:");
    sink.EndLine();
    for (const std::string& line : file.quoted) {
      sink.WriteText(line);
      sink.EndLine();
    }
  }
  for (const std::string& line : file.rest) {
    sink.WriteText(line);
    sink.EndLine();
  }
}

std::string ComposeReply(std::optional<ReplyStyle> style, const MarkedFile& file,
                         const ReplyNames& names, const ReplyCharset& charset,
                         const ReplySettings& settings) {
  StringSink sink(charset.utf8, file.line_end);
  WriteReplyFile(sink, style, file, names, charset, settings);
  return std::move(sink.text());
}

}  // namespace parrotly::mail
