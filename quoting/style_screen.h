// SPDX-License-Identifier: MIT
#pragma once

// The Parrotly screen every program shows, the title box over the working
// area, and the style menus on a screen of their own, as the front ends on a
// reader's reply run them.

#include <optional>

#include "console/text_screen.h"
#include "quoting/window_style.h"
#include "run/run_values.h"
#include "run/settings.h"

namespace parrotly {

// The start-up screen every front end shows: the screen cleared, the title
// box on rows 1 to 6 in light grey on blue, then the working area (rows 7 to
// 25) cleared in bright white on green, the cursor at its top.
void OpenScreen(TextScreen& screen);

// The screen as a run leaves it: light grey on black, the cursor on row 25,
// column 1.
void CloseScreen(TextScreen& screen);

// What a front end on a reader's reply shows: the Parrotly screen (OpenScreen),
// the style menus on the given display and keyboard over header and lines (at
// most the first 200), the Window preview framed in box (window_rows, when
// given, as its rows), then CloseScreen. The style picked; none when the user
// left with Ctrl+C, the keys ended or a stop signal came. settings: the
// user's, their texts in code page 437 as the screen shows them.
std::optional<ReplyStyle> PickStyle(Display& display, Keyboard& keyboard, const Header& header,
                                    const MessageLines& lines, const BoxGlyphs& box,
                                    const MessageLines* window_rows,
                                    const ReplySettings& settings = {});

}  // namespace parrotly
