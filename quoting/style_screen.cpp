// SPDX-License-Identifier: MIT
#include "quoting/style_screen.h"

#include <string>
#include <string_view>

#include "console/dos_look.h"
#include "console/failure.h"
#include "console/string_rules.h"
#include "quoting/style_menu.h"

namespace parrotly {

namespace {

// The title box on rows 1 to 6.
void DrawBanner(TextScreen& s) {
  // The maker's own texts, each within its field: board name in columns 4 to
  // 33, telephone number 4 to 30, copyright notice 31 to 70, network label 72
  // to 79, node address 71 to 79.
  static constexpr std::string_view kBoardName = "The Parrot's Perch BBS";
  static constexpr std::string_view kTelephone = "(555) 014-2790";
  static constexpr std::string_view kCopyright = "(C) Copyright 1994 Perch Software Works";
  static constexpr std::string_view kNetworkLabel = "PerchNet";
  static constexpr std::string_view kNodeAddress = "7:314/159";

  const std::string vertical = CharOf(glyph::kVertical);
  const std::string horizontal = RepeatChar(78, glyph::kHorizontal);

  s.WriteText(CharOf(glyph::kTopLeft));
  s.WriteText(horizontal);
  s.WriteText(CharOf(glyph::kTopRight));

  s.WriteText(vertical);
  s.TabTo(80);
  s.WriteText(vertical);

  s.WriteText(vertical);
  s.TabTo(4);
  s.WriteText(kBoardName);
  s.SetColor(kBrightWhite);
  s.TabTo(34);
  s.WriteText("Parrotly v1.0");
  s.SetColor(kLightGrey);
  s.TabTo(72);
  s.WriteText(kNetworkLabel);
  s.TabTo(80);
  s.WriteText(vertical);

  s.WriteText(JoinText(JoinText(vertical, "  "), kTelephone));
  s.SetColor(kBrightWhite);
  s.TabTo(31);
  s.WriteText(kCopyright);
  s.SetColor(kLightGrey);
  s.TabTo(71);
  s.WriteText(kNodeAddress);
  s.TabTo(80);
  s.WriteText(vertical);

  s.WriteText(vertical);
  s.TabTo(80);
  s.WriteText(vertical);

  s.WriteText(CharOf(glyph::kBottomLeft));
  s.WriteText(horizontal);
  s.WriteText(CharOf(glyph::kBottomRight));
  s.EndLine();
}

}  // namespace

void OpenScreen(TextScreen& screen) {
  screen.ClearScreen();
  screen.SetColor(kLightGrey, kBlue);
  DrawBanner(screen);
  screen.SetViewport(7, 25);
  screen.SetColor(kBrightWhite, kLightGreen);
  screen.ClearScreen();
}

void CloseScreen(TextScreen& screen) {
  screen.SetColor(kLightGrey, kBlack);
  screen.MoveCursor(25, 1);
}

namespace {

// The menus; first_preview, when given, makes lines (and what window_rows
// points to) before the first preview.
std::optional<ReplyStyle> RunMenus(Display& display, Keyboard& keyboard, const Header& header,
                                   const MessageLines& lines, const BoxGlyphs& box,
                                   const MessageLines* window_rows, const ReplySettings& settings,
                                   const std::function<void()>& first_preview) {
  TextScreen screen(display, keyboard);

  OpenScreen(screen);

  MessageLines shown = lines;
  std::optional<ReplyStyle> style;
  try {
    style = StyleMenu(
        screen, header, shown, [&] { return lines; }, box, window_rows, settings, first_preview);
  } catch (const RunStopped&) {
    // Left without a style (Ctrl+C, the keys ended, a stop signal): the front
    // end leaves the reader's file as it would without Parrotly.
  }
  CloseScreen(screen);
  screen.Present();
  return style;
}

}  // namespace

std::optional<ReplyStyle> PickStyle(Display& display, Keyboard& keyboard, const ShownReply& shown,
                                    const ReplySettings& settings) {
  if (!shown.quote_later) {
    return RunMenus(display, keyboard, shown.header, shown.lines, shown.box,
                    shown.window_rows ? &*shown.window_rows : nullptr, settings, {});
  }
  ShownReply made;
  MessageLines rows;
  return RunMenus(display, keyboard, shown.header, made.lines, shown.box, &rows, settings, [&] {
    shown.quote_later(made);
    rows = made.window_rows.value_or(MessageLines{});
  });
}

}  // namespace parrotly
