#include "quoting/reply_writer.h"

#include "console/string_rules.h"
#include "quoting/window_style.h"

namespace parrotly {

namespace {

constexpr int kReplyChannel = 3;
constexpr int kBodyWidth = 75;

// A line goes out piece by piece, so header fields of any length need no
// joined text of their own.
void WriteLine(TextOutput& reply, const std::vector<std::string>& pieces) {
  for (const auto& piece : pieces) reply.WriteText(piece);
  reply.EndLine();
}

}  // namespace

std::vector<std::string> SimpleHeaderPieces(const Header& header) {
  return {"Quoting ",    header.FromName, " in a message to ",
          header.ToName, ", re: ",        header.Subject};
}

std::vector<std::vector<std::string>> FunnyHeaderPieces(const Header& header) {
  const std::string quote(1, '"');
  return {
      {"In a (check one) [ ] awe-inspiring [ ] feeble [ ] unimaginative [ ] lame"},
      {"[ ] rather amusing [ ] thought provoking [ ] stupid [ ] thoroughly boring"},
      {"[ ] cheap shot [ ] ludicrous attempt at intelligent communication,"},
      {"addressed to ", header.ToName, " regarding the (check one) [ ] mundane [ ] trite"},
      {"[ ] illegal [ ] funny [ ] VERY serious subject of ", quote, header.Subject, quote, ","},
      {"these pearls of wisdom flowed from ", header.FromName, "'S lips:"},
  };
}

void WriteReply(TextOutput& reply, QuoteStyle style, const Header& header,
                const MessageLines& lines, const BoxGlyphs& box) {
  switch (style) {
    case QuoteStyle::kSimple:
      WriteLine(reply, SimpleHeaderPieces(header));
      reply.EndLine();
      break;
    case QuoteStyle::kFunny:
      for (const auto& pieces : FunnyHeaderPieces(header)) WriteLine(reply, pieces);
      reply.EndLine();
      break;
    case QuoteStyle::kWindow:
      // The message lines stand inside the box; nothing follows it.
      WindowBox(reply, header.FromName, lines, box);
      return;
    case QuoteStyle::kNone:
      break;
  }

  for (const std::string& line : lines) {
    reply.WriteText(LeftPart(line, kBodyWidth));
    reply.EndLine();
  }
}

void WriteReply(TextFiles& files, const ConfigNames& names, QuoteStyle style, const Header& header,
                const MessageLines& lines, const BoxGlyphs& box) {
  // The writer closes the reply itself: only a reply written whole takes the
  // old one's place, and whatever goes wrong on the way leaves the old one as
  // it was (or no file).
  try {
    files.OpenOutput(JoinText(names.WorkDir, names.ReplyFile), kReplyChannel);
    ChannelOutput reply(files, kReplyChannel);
    WriteReply(reply, style, header, lines, box);
    files.CloseChannel(kReplyChannel);
  } catch (...) {
    files.DiscardChannel(kReplyChannel);
    throw;
  }
}

}  // namespace parrotly
