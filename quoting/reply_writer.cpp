#include "quoting/reply_writer.h"

#include <algorithm>

#include "console/string_rules.h"
#include "console/text_files.h"
#include "quoting/window_style.h"

namespace parrotly {

namespace {

constexpr int kReplyChannel = 3;
constexpr int kBodyWidth = 75;

std::string Joined(const std::vector<std::string>& pieces) {
  std::string line;
  for (const auto& piece : pieces) line += piece;
  return line;
}

// A line goes out piece by piece, so header fields of any length need no
// joined text of their own.
void WriteLine(TextFiles& files, const std::vector<std::string>& pieces) {
  for (const auto& piece : pieces) files.WriteText(kReplyChannel, piece);
  files.EndLine(kReplyChannel);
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

std::string SimpleHeaderLine(const Header& header) {
  return Joined(SimpleHeaderPieces(header));
}

std::vector<std::string> FunnyHeaderLines(const Header& header) {
  std::vector<std::string> lines;
  for (const auto& pieces : FunnyHeaderPieces(header)) lines.push_back(Joined(pieces));
  return lines;
}

void WriteReply(Program& program) {
  program.QuoteStyle = program.StyleChoice;
  TextFiles& files = program.files;
  files.OpenOutput(JoinText(program.WorkDir, program.ReplyFile), kReplyChannel);

  switch (program.StyleChoice) {
    case 1:
      WriteLine(files, SimpleHeaderPieces(program.MessageHeader));
      break;
    case 2:
      for (const auto& pieces : FunnyHeaderPieces(program.MessageHeader)) {
        WriteLine(files, pieces);
      }
      break;
    case 3: {
      // The message lines stand inside the box; nothing follows it.
      ChannelOutput reply(files, kReplyChannel);
      WindowBox(reply, program, program.LineCount);
      return;
    }
    default:
      break;
  }

  if (program.StyleChoice == 1 || program.StyleChoice == 2) files.EndLine(kReplyChannel);
  const int count = std::clamp(static_cast<int>(program.LineCount), 0, kMaxMessageLines);
  for (int i = 0; i < count; ++i) {
    files.WriteText(kReplyChannel, LeftPart(program.MessageLines[i], kBodyWidth));
    files.EndLine(kReplyChannel);
  }
}

}  // namespace parrotly
