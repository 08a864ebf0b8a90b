#include "mail/reply_menu.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/string_rules.h"
#include "console/visible_text.h"

namespace parrotly::mail {

std::string ScreenText(std::string_view utf8) {
  return Cp437FromUtf8(utf8, kMaxTextLength);
}

ShownReply ShownOnScreen(const MarkedFile& file, const ReplyNames& names,
                         const ReplyCharset& charset,
                         const std::function<std::string(std::string_view)>& to_utf8,
                         const ReplySettings& settings) {
  const auto shown = [&](std::string_view s) { return ScreenText(to_utf8(s)); };
  ShownReply reply;
  const Header header = HeaderOf(file, names);
  reply.header = Header{.ToName = shown(header.ToName),
                        .FromName = shown(header.FromName),
                        .Subject = shown(header.Subject),
                        .Area = shown(header.Area),
                        .Date = shown(header.Date),
                        .Address = shown(header.Address)};
  const std::size_t held = std::min<std::size_t>(file.quoted.size(), kMaxMessageLines);
  for (std::size_t i = 0; i < held; ++i) reply.lines.push_back(shown(file.quoted[i]));
  const std::vector<std::string> rows = ReplyWindowRows(QuoteOf(file), charset.utf8, settings);
  for (std::size_t i = 0; i < std::min<std::size_t>(rows.size(), kMaxMessageLines); ++i) {
    reply.window_rows.push_back(shown(rows[i]));
  }
  reply.box = ScreenBox(charset);
  return reply;
}

}  // namespace parrotly::mail
