#pragma once

// The classic program's menus and preview on a mail or news reply: what the
// screen shows of it (code page 437), and the style picked there.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/text_screen.h"
#include "mail/compose.h"
#include "mail/reply_file.h"
#include "run/run_values.h"
#include "run/settings.h"

namespace parrotly::mail {

// The reply as the screen model shows it: the names, the first 200 quoted
// lines with their marks, and the Window style's first rows as the reply
// will frame them.
struct ShownReply {
  Header header;
  MessageLines lines;
  MessageLines window_rows;
  bool box_characters = true;
};

// UTF-8 text as code page 437: a character without a form there, or a byte
// that starts no UTF-8 character, as '?'; cut to the screen model's longest
// text.
std::string ScreenText(std::string_view utf8);

// What the screen shows of the file; to_utf8 puts a text of the file's
// charset into UTF-8. settings: the Window rows are those of the quote
// shaped for the box.
ShownReply ShownOnScreen(const MarkedFile& file, const ReplyNames& names, const FileText& text,
                         const std::function<std::string(std::string_view)>& to_utf8,
                         const ReplySettings& settings = {});

// The Parrotly screen (banner, working area) and the style menus on the given
// display and keyboard. The style picked; none when the user left with
// Ctrl+C, the keys ended or a stop signal came. settings: the user's, their
// texts in code page 437 as the screen shows them.
std::optional<QuoteStyle> PickStyle(Display& display, Keyboard& keyboard, const ShownReply& shown,
                                    const ReplySettings& settings = {});

}  // namespace parrotly::mail
