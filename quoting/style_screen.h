// SPDX-License-Identifier: MIT
#pragma once

// The Parrotly screen every program shows, the title box over the working
// area, and the style menus on a screen of their own, as the front ends on a
// reader's reply run them.

#include <functional>
#include <optional>

#include "console/text_screen.h"
#include "quoting/window_style.h"
#include "run/run_values.h"
#include "run/settings.h"

namespace parrotly {

// What a front end shows of a reader's reply on the classic screen, in code
// page 437: the names, the first 200 quoted lines with their marks, the box
// the Window preview draws (the reply's charset's box characters, or ASCII
// where it has none), and the rows the reply's Window box frames where the
// front end makes them itself (its reply in another charset than the
// screen's); without them the preview frames the lines.
struct ShownReply {
  Header header;
  MessageLines lines;
  std::optional<MessageLines> window_rows = std::nullopt;
  BoxGlyphs box = kDoubleLineBox;
  // When given, makes lines and window_rows (both) in a reply like this one
  // when the first preview needs them: the menus before it show only the
  // names, so the first frame costs the same however long the quote.
  std::function<void(ShownReply& made)> quote_later = {};
};

// The start-up screen every front end shows: the screen cleared, the title
// box on rows 1 to 6 in light grey on blue, then the working area (rows 7 to
// 25) cleared in bright white on green, the cursor at its top.
void OpenScreen(TextScreen& screen);

// The screen as a run leaves it: light grey on black, the cursor on row 25,
// column 1.
void CloseScreen(TextScreen& screen);

// What a front end on a reader's reply shows: the Parrotly screen (OpenScreen),
// the style menus on the given display and keyboard over what shown holds
// (its header and lines, at most the first 200), the Window preview framed in
// its box (its window_rows, when given, as the rows), then CloseScreen. The
// style picked; none when the user left with Ctrl+C, the keys ended or a stop
// signal came. settings: the user's, their texts in code page 437 as the
// screen shows them.
std::optional<ReplyStyle> PickStyle(Display& display, Keyboard& keyboard, const ShownReply& shown,
                                    const ReplySettings& settings = {});

}  // namespace parrotly
