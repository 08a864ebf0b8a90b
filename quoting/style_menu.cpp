#include "quoting/style_menu.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/string_rules.h"
#include "console/text_screen.h"
#include "quoting/reply_writer.h"
#include "quoting/window_style.h"

namespace parrotly {

namespace {

constexpr int kLightGreen = 10;
constexpr int kYellow = 14;
constexpr int kBrightWhite = 15;
constexpr int kBlinkingYellow = 30;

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
// dropped without a sign.
int TakeItem(Program& program, int last) {
  for (;;) {
    const std::string key = program.screen.PollKey();
    program.StyleChoice = KeyNumber(key);
    if (key.empty()) {
      program.screen.WaitForKey();
      continue;
    }
    if (program.StyleChoice >= 1 && program.StyleChoice <= last) return program.StyleChoice;
  }
}

void WritePieces(TextScreen& screen, const std::vector<std::string>& pieces) {
  for (const auto& piece : pieces) screen.WriteText(piece);
  screen.EndLine();
}

void DrawPreview(Program& program) {
  TextScreen& screen = program.screen;
  const int shown = std::clamp(static_cast<int>(program.LineCount), 0, kLinesPreviewed);

  screen.ClearScreen();
  screen.EndLine();
  screen.SetColor(kYellow);

  switch (program.StyleChoice) {
    case 1:
      WritePieces(screen, SimpleHeaderPieces(program.MessageHeader));
      break;
    case 2:
      for (const auto& pieces : FunnyHeaderPieces(program.MessageHeader)) {
        WritePieces(screen, pieces);
      }
      break;
    case 3:
      // The box frames copies of the lines; the stored message stays as loaded.
      WindowBox(screen, program, shown);
      break;
    default:
      break;
  }

  if (program.StyleChoice != 3) {
    screen.EndLine();
    // Shown whole: the reply file's cut to 75 characters is not previewed.
    for (int i = 0; i < shown; ++i) {
      screen.WriteText(program.MessageLines[i]);
      screen.EndLine();
    }
    screen.EndLine();
  }

  screen.SetColor(kBrightWhite);
  screen.WriteText("Is this the style you want? [Y/n] ");
  WriteAnswerMark(screen);
}

// Shows the preview of StyleChoice and waits for the answer; true when the
// style is accepted.
bool PreviewAccepted(Program& program) {
  DrawPreview(program);
  for (;;) {
    const std::string key = program.screen.PollKey();
    if (key.empty()) {
      program.screen.WaitForKey();
      continue;
    }
    if (key == "Y" || key == "y" || key == "\r") {
      program.Answer = key;
      return true;
    }
    if (key == "N" || key == "n") {
      program.Answer = key;
      return false;
    }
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

}  // namespace

void StyleMenu(Program& program, const std::function<void()>& reload_message) {
  TextScreen& screen = program.screen;
  screen.EndLine();
  screen.EndLine();
  WriteStyleItems(screen);
  WriteItem(screen, kLeftItemColumn, "5", " Show Examples");
  screen.EndLine();
  screen.EndLine();
  screen.SetColor(kYellow);
  screen.WriteText("      Which style? ");
  WriteAnswerMark(screen);

  if (TakeItem(program, 5) == 5) {
    ExampleMenu(program, reload_message);
    return;
  }
  WriteReply(program);
}

// Declines may follow one another any number of times; they go round this
// loop rather than deeper into the stack.
void ExampleMenu(Program& program, const std::function<void()>& reload_message) {
  for (;;) {
    DrawExampleMenu(program.screen);
    TakeItem(program, 4);
    if (PreviewAccepted(program)) {
      WriteReply(program);
      return;
    }
    reload_message();
  }
}

void StylePreview(Program& program, const std::function<void()>& reload_message) {
  if (PreviewAccepted(program)) {
    WriteReply(program);
    return;
  }
  reload_message();
  ExampleMenu(program, reload_message);
}

}  // namespace parrotly
