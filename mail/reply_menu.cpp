// SPDX-License-Identifier: MIT
#include "mail/reply_menu.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/string_rules.h"
#include "console/text_lines.h"
#include "console/visible_text.h"

namespace parrotly::mail {

std::string ScreenText(std::string_view utf8) {
  return Cp437FromUtf8(utf8, kMaxTextLength);
}

namespace {

// The lines and Window rows the previews show. They come of the first 200
// lines, however long the file.
void MakeQuote(ShownReply& made, const MarkedFile& file, const ReplyCharset& charset,
               const std::function<std::string(std::string_view)>& to_utf8,
               const ReplySettings& settings) {
  const auto shown = [&](std::string_view s) { return ScreenText(to_utf8(s)); };
  MessageLines held;
  std::string_view rest = file.quote;
  while (!rest.empty() && held.size() < static_cast<std::size_t>(kMaxMessageLines)) {
    held.emplace_back(TakeLineAt(rest, file.line_end));
  }
  for (const std::string& line : held) made.lines.push_back(shown(line));
  // The rows of those lines alone: a quote of lone CR ends is split into
  // lines, and only its first 200 are wanted.
  const MarkedFile first{.headers = {},
                         .mark = file.mark,
                         .quote = file.quote.substr(0, file.quote.size() - rest.size()),
                         .rest = {},
                         .line_end = file.line_end};
  MessageLines first_lines;
  const QuoteSource quote = QuoteOf(first, first_lines);
  MessageLines& window_rows = made.window_rows.emplace();
  for (const std::string& row : ReplyWindowRows(quote, charset.utf8, settings)) {
    if (window_rows.size() == static_cast<std::size_t>(kMaxMessageLines)) break;
    window_rows.push_back(shown(row));
  }
}

}  // namespace

ShownReply ShownLater(const MarkedFile& file, const Header& header, const ReplyCharset& charset,
                      const std::function<std::string(std::string_view)>& to_utf8,
                      const ReplySettings& settings) {
  const auto shown = [&](std::string_view s) { return ScreenText(to_utf8(s)); };
  ShownReply reply;
  reply.header = Header{.ToName = shown(header.ToName),
                        .FromName = shown(header.FromName),
                        .Subject = shown(header.Subject),
                        .Area = shown(header.Area),
                        .Date = shown(header.Date),
                        .Address = shown(header.Address)};
  reply.box = ScreenBox(charset);
  // The menus before the first preview show only the names: the first frame
  // costs the same for 4 MB as for 4 KB.
  reply.quote_later = [&file, charset, to_utf8, settings](ShownReply& made) {
    MakeQuote(made, file, charset, to_utf8, settings);
  };
  return reply;
}

}  // namespace parrotly::mail
