// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include "console/text_screen.h"
#include "quoting/window_style.h"
#include "run/run_values.h"
#include "run/settings.h"

namespace parrotly {

// The first menu and, after 5, the example menu with its previews; returns
// the style chosen. Each declined preview replaces lines with reload() (the
// message read again) before the example menu comes back. box: the Window
// preview's characters, as the reply will have them. window_rows, when
// given, are the rows the reply's Window box frames (a front end whose reply
// is in another charset than the screen's), else they are made of the lines.
// settings: the styles hidden and the user's own ones (keys 6 to 9, on the
// rows after item 4), and the shape the previews show the lines in.
// first_preview, when given, runs once before the first preview: where the
// lines (reload's) and window_rows are made only when they are shown.
ReplyStyle StyleMenu(TextScreen& screen, const Header& header, MessageLines& lines,
                     const std::function<MessageLines()>& reload,
                     const BoxGlyphs& box = kDoubleLineBox,
                     const MessageLines* window_rows = nullptr, const ReplySettings& settings = {},
                     const std::function<void()>& first_preview = {});

}  // namespace parrotly
