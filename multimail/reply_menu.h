// SPDX-License-Identifier: MIT
#pragma once

// What the classic program's menus and preview show of a MultiMail reply (the
// menus themselves are the shared PickStyle), and the reply made of it as it
// is written.

#include <optional>
#include <string>
#include <vector>

#include "console/text_output.h"
#include "console/text_screen.h"
#include "multimail/charset.h"
#include "multimail/marker_header.h"
#include "quoting/style_screen.h"
#include "quoting/window_style.h"
#include "run/run_values.h"
#include "run/settings.h"

namespace parrotly::multimail {

// What the screen shows of the reply in MultiMail's charset: its fields and
// first 200 lines in code page 437 (a Latin-1 character without a form there
// as '?'), the Window preview in the box the reply will get.
ShownReply ShownOnScreen(const MarkedReply& reply, MailCharset charset);

// The reply in the style, written into sink as it is made (LF ends): the
// header and the first 200 quoted lines as the one composer (WriteReply)
// makes them in the charset, then every line after the 200th as it is. The
// bytes of the fields and lines pass through unchanged. settings: the
// user's, their texts in the reply's charset; the 200 lines are shaped as the
// settings say.
void WriteReplyFile(TextOutput& sink, ReplyStyle style, const MarkedReply& reply,
                    const ReplyCharset& charset, const ReplySettings& settings = {});

// The same, as one text.
std::string ComposeReply(ReplyStyle style, const MarkedReply& reply, const ReplyCharset& charset,
                         const ReplySettings& settings = {});

// What parrotly-mm told on standard error, on its own screen, for when the
// editor could not be run and MultiMail's repaint would hide the lines: the
// Parrotly screen, each line in the working area (its codes shown as their
// glyphs), then "Hit any key to return to MultiMail", until a key comes (or
// the keys end, or a stop signal).
void ShowTold(Display& display, Keyboard& keyboard, const std::vector<std::string>& lines);

}  // namespace parrotly::multimail
