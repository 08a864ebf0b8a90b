// SPDX-License-Identifier: MIT
#include "quoting/style_menu.h"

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
constexpr int kShowExamples = 5;
// The user's own styles follow on keys 6 to 9.
constexpr int kFirstOwnStyleKey = 6;
// The room an own style's name has: up to the column before the right-hand
// item's "[" on the left, to the row's end on the right.
constexpr std::size_t kLeftNameRoom = 26;
constexpr std::size_t kRightNameRoom = 35;

void WriteKey(TextScreen& screen, int column, std::string_view digit) {
  screen.SetColor(kYellow);
  screen.TabTo(column);
  screen.WriteText("[");
  screen.SetColor(kBrightWhite);
  screen.WriteText(digit);
  screen.SetColor(kYellow);
  screen.WriteText("] ");
  screen.SetColor(kBrightWhite);
}

void WriteItem(TextScreen& screen, int column, std::string_view digit, std::string_view label) {
  WriteKey(screen, column, digit);
  screen.WriteText(label);
}

// An own style's item: its name comes from the settings file, so every code
// in it shows as its glyph and it cannot ring, move or clear anything.
void WriteOwnItem(TextScreen& screen, int column, std::string_view digit, std::string_view name) {
  WriteKey(screen, column, digit);
  screen.WriteGlyphs(name);
}

bool Shown(const ReplySettings& settings, int item) {
  return !settings.hidden[static_cast<std::size_t>(item - 1)];
}

// Items 1 to 4, on two rows, each row ended; a hidden style leaves its place
// empty. Then the own styles, two to a row, keys 6 to 9.
void WriteStyleItems(TextScreen& screen, const ReplySettings& settings) {
  if (Shown(settings, 1)) WriteItem(screen, kLeftItemColumn, "1", " Simple");
  if (Shown(settings, 2)) {
    WriteItem(screen, kRightItemColumn, "2", "Funny");
    screen.SetColor(kLightGreen);
    screen.WriteText(" (check one [ ])");
  }
  screen.EndLine();
  if (Shown(settings, 3)) WriteItem(screen, kLeftItemColumn, "3", " Window");
  if (Shown(settings, 4)) WriteItem(screen, kRightItemColumn, "4", "None");
  screen.EndLine();
  const auto& own = settings.own_styles;
  for (std::size_t i = 0; i < own.size(); ++i) {
    const std::string digit(1, static_cast<char>('0' + kFirstOwnStyleKey + static_cast<int>(i)));
    if (i % 2 == 0) {
      WriteOwnItem(screen, kLeftItemColumn, digit, " " + own[i].name.substr(0, kLeftNameRoom));
    } else {
      WriteOwnItem(screen, kRightItemColumn, digit, own[i].name.substr(0, kRightNameRoom));
    }
    if (i % 2 == 1 || i + 1 == own.size()) screen.EndLine();
  }
}

// Whether the key's item is on the menu.
bool Offered(const ReplySettings& settings, int item, bool show_examples) {
  if (item >= 1 && item <= 4) return Shown(settings, item);
  if (item == kShowExamples) return show_examples;
  const int own = item - kFirstOwnStyleKey;
  return own >= 0 && own < static_cast<int>(settings.own_styles.size());
}

// The style of an item offered.
ReplyStyle StyleOf(int item) {
  if (item >= kFirstOwnStyleKey)
    return ReplyStyle::Own(static_cast<std::size_t>(item - kFirstOwnStyleKey));
  return static_cast<QuoteStyle>(item);
}

// The answer mark stands where a typed key would go; keys are never echoed.
void WriteAnswerMark(TextScreen& screen) {
  screen.SetColor(kBlinkingYellow);
  screen.WriteText("_");
}

// Polls until a key's digit is an item on the menu; every other key is
// dropped without a sign. Ctrl+C is the way out, as at a prompt: the run ends
// there and writes no reply.
int TakeItem(TextScreen& screen, const ReplySettings& settings, bool show_examples) {
  for (;;) {
    const std::string key = screen.PollKey();
    if (key.empty()) {
      screen.WaitForKey();
      continue;
    }
    if (key == kBreakKey) screen.Break();
    const int item = KeyNumber(key);
    if (Offered(settings, item, show_examples)) return item;
  }
}

void DrawPreview(TextScreen& screen, ReplyStyle style, const Header& header,
                 const MessageLines& lines, const BoxGlyphs& box, const MessageLines* window_rows,
                 const ReplySettings& settings) {
  screen.ClearScreen();
  screen.EndLine();
  screen.SetColor(kYellow);
  {
    // The header's fields, the own styles' texts (from the settings file) and
    // the message lines come from outside: whatever codes they hold show as
    // glyphs, so the preview shows what the file gets. The built-in headers'
    // own pieces hold no codes that act, so they look the same either way.
    DataOnScreen data(screen);
    WritePreview(data, style, header, QuoteSource{.lines = lines}, box, window_rows, settings);
  }
  screen.SetColor(kBrightWhite);
  screen.WriteText("Is this the style you want? [Y/n] ");
  WriteAnswerMark(screen);
}

// Shows the preview of the style and waits for the answer; true when the
// style is accepted.
bool PreviewAccepted(TextScreen& screen, ReplyStyle style, const Header& header,
                     const MessageLines& lines, const BoxGlyphs& box,
                     const MessageLines* window_rows, const ReplySettings& settings) {
  DrawPreview(screen, style, header, lines, box, window_rows, settings);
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

void DrawExampleMenu(TextScreen& screen, const ReplySettings& settings) {
  screen.ClearScreen();
  screen.EndLine();
  screen.EndLine();
  WriteStyleItems(screen, settings);
  screen.EndLine();
  screen.SetColor(kYellow);
  screen.TabTo(kLeftItemColumn);
  screen.WriteText("Which style? ");
  WriteAnswerMark(screen);
}

// Declines may follow one another any number of times; they go round this
// loop rather than deeper into the stack.
ReplyStyle ExampleMenu(TextScreen& screen, const Header& header, MessageLines& lines,
                       const std::function<MessageLines()>& reload, const BoxGlyphs& box,
                       const MessageLines* window_rows, const ReplySettings& settings,
                       const std::function<void()>& first_preview) {
  bool previewed = false;
  for (;;) {
    DrawExampleMenu(screen, settings);
    const ReplyStyle style = StyleOf(TakeItem(screen, settings, false));
    if (!previewed && first_preview) {
      first_preview();
      lines = reload();
    }
    previewed = true;
    if (PreviewAccepted(screen, style, header, lines, box, window_rows, settings)) return style;
    lines = reload();
  }
}

}  // namespace

ReplyStyle StyleMenu(TextScreen& screen, const Header& header, MessageLines& lines,
                     const std::function<MessageLines()>& reload, const BoxGlyphs& box,
                     const MessageLines* window_rows, const ReplySettings& settings,
                     const std::function<void()>& first_preview) {
  screen.EndLine();
  screen.EndLine();
  WriteStyleItems(screen, settings);
  WriteItem(screen, kLeftItemColumn, "5", " Show Examples");
  screen.EndLine();
  screen.EndLine();
  screen.SetColor(kYellow);
  screen.WriteText("      Which style? ");
  WriteAnswerMark(screen);

  const int item = TakeItem(screen, settings, true);
  if (item == kShowExamples) {
    return ExampleMenu(screen, header, lines, reload, box, window_rows, settings, first_preview);
  }
  return StyleOf(item);
}

}  // namespace parrotly
