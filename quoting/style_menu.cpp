#include "quoting/style_menu.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/dos_look.h"
#include "console/string_rules.h"
#include "quoting/reply_writer.h"
#include "quoting/window_style.h"

namespace parrotly {

namespace {

constexpr int kBlinkingYellow = kYellow + kBlink;

constexpr int kLeftItemColumn = 10;
constexpr int kRightItemColumn = 42;
constexpr int kLinesPreviewed = 3;

void WriteItem(TextScreen& screen, int column, std::string_view digit, std::string_view label) {
  screen.SetColor(kYellow);
  screen.TabTo(column);
  screen.WriteText("[");
  screen.SetColor(kBrightWhite);
  screen.WriteText(digit);
  screen.SetColor(kYellow);
  screen.WriteText("] ");
  screen.SetColor(kBrightWhite);
  screen.WriteText(label);
}

// Items 1 to 4, on two rows, each row ended.
void WriteStyleItems(TextScreen& screen) {
  WriteItem(screen, kLeftItemColumn, "1", " Simple");
  WriteItem(screen, kRightItemColumn, "2", "Funny");
  screen.SetColor(kLightGreen);
  screen.WriteText(" (check one [ ])");
  screen.EndLine();
  WriteItem(screen, kLeftItemColumn, "3", " Window");
  WriteItem(screen, kRightItemColumn, "4", "None");
  screen.EndLine();
}

// The answer mark stands where a typed key would go; keys are never echoed.
void WriteAnswerMark(TextScreen& screen) {
  screen.SetColor(kBlinkingYellow);
  screen.WriteText("_");
}

// Polls until a key's digit is one of the items 1 to last; every other key is
// dropped without a sign. Ctrl+C is the way out, as at a prompt: the run ends
// there and writes no reply.
int TakeItem(TextScreen& screen, int last) {
  for (;;) {
    const std::string key = screen.PollKey();
    if (key.empty()) {
      screen.WaitForKey();
      continue;
    }
    if (key == kBreakKey) screen.Break();
    const int item = KeyNumber(key);
    if (item >= 1 && item <= last) return item;
  }
}

void WritePieces(TextOutput& output, const std::vector<std::string>& pieces) {
  for (const auto& piece : pieces) output.WriteText(piece);
  output.EndLine();
}

void DrawPreview(TextScreen& screen, QuoteStyle style, const Header& header,
                 const MessageLines& lines, const BoxGlyphs& box,
                 const MessageLines* window_lines) {
  const std::span<const std::string> shown(lines.data(),
                                           std::min<std::size_t>(lines.size(), kLinesPreviewed));
  const MessageLines& framed = window_lines != nullptr ? *window_lines : lines;

  screen.ClearScreen();
  screen.EndLine();
  screen.SetColor(kYellow);

  // The header's fields and the message lines come from outside: whatever
  // codes they hold show as glyphs, so the preview shows what the file gets.
  // The header's own pieces hold no codes that act, so they look the same
  // either way.
  DataOnScreen data(screen);
  switch (style) {
    case QuoteStyle::kSimple:
      WritePieces(data, SimpleHeaderPieces(header));
      break;
    case QuoteStyle::kFunny:
      for (const auto& pieces : FunnyHeaderPieces(header)) WritePieces(data, pieces);
      break;
    case QuoteStyle::kWindow:
      WindowBox(data, header.FromName,
                std::span<const std::string>(framed.data(),
                                             std::min<std::size_t>(framed.size(), kLinesPreviewed)),
                box);
      break;
    case QuoteStyle::kNone:
      break;
  }

  if (style != QuoteStyle::kWindow) {
    screen.EndLine();
    // Shown whole: the reply file's cut to 75 characters is not previewed.
    for (const std::string& line : shown) {
      data.WriteText(line);
      data.EndLine();
    }
    screen.EndLine();
  }

  screen.SetColor(kBrightWhite);
  screen.WriteText("Is this the style you want? [Y/n] ");
  WriteAnswerMark(screen);
}

// Shows the preview of the style and waits for the answer; true when the
// style is accepted.
bool PreviewAccepted(TextScreen& screen, QuoteStyle style, const Header& header,
                     const MessageLines& lines, const BoxGlyphs& box,
                     const MessageLines* window_lines) {
  DrawPreview(screen, style, header, lines, box, window_lines);
  for (;;) {
    const std::string key = screen.PollKey();
    if (key.empty()) {
      screen.WaitForKey();
      continue;
    }
    if (key == kBreakKey) screen.Break();
    if (key == "Y" || key == "y" || key == "\r") return true;
    if (key == "N" || key == "n") return false;
  }
}

void DrawExampleMenu(TextScreen& screen) {
  screen.ClearScreen();
  screen.EndLine();
  screen.EndLine();
  WriteStyleItems(screen);
  screen.EndLine();
  screen.SetColor(kYellow);
  screen.TabTo(kLeftItemColumn);
  screen.WriteText("Which style? ");
  WriteAnswerMark(screen);
}

// Declines may follow one another any number of times; they go round this
// loop rather than deeper into the stack.
QuoteStyle ExampleMenu(TextScreen& screen, const Header& header, MessageLines& lines,
                       const std::function<MessageLines()>& reload, const BoxGlyphs& box,
                       const MessageLines* window_lines) {
  for (;;) {
    DrawExampleMenu(screen);
    const auto style = static_cast<QuoteStyle>(TakeItem(screen, 4));
    if (PreviewAccepted(screen, style, header, lines, box, window_lines)) return style;
    lines = reload();
  }
}

}  // namespace

QuoteStyle StyleMenu(TextScreen& screen, const Header& header, MessageLines& lines,
                     const std::function<MessageLines()>& reload, const BoxGlyphs& box,
                     const MessageLines* window_lines) {
  screen.EndLine();
  screen.EndLine();
  WriteStyleItems(screen);
  WriteItem(screen, kLeftItemColumn, "5", " Show Examples");
  screen.EndLine();
  screen.EndLine();
  screen.SetColor(kYellow);
  screen.WriteText("      Which style? ");
  WriteAnswerMark(screen);

  const int item = TakeItem(screen, 5);
  if (item == 5) return ExampleMenu(screen, header, lines, reload, box, window_lines);
  return static_cast<QuoteStyle>(item);
}

}  // namespace parrotly
