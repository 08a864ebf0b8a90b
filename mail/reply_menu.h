// SPDX-License-Identifier: MIT
#pragma once

// What the classic program's menus and preview show of a mail or news reply
// (code page 437); the menus themselves are the shared PickStyle.

#include <functional>
#include <string>
#include <string_view>

#include "mail/compose.h"
#include "mail/reply_file.h"
#include "quoting/style_screen.h"
#include "run/run_values.h"
#include "run/settings.h"

namespace parrotly::mail {

// UTF-8 text as code page 437: a character without a form there, or a byte
// that starts no UTF-8 character, as '?'; cut to the screen model's longest
// text.
std::string ScreenText(std::string_view utf8);

// What the screen shows of the file, the quote's lines and Window rows made
// when the first preview needs them (ShownReply::quote_later), of file, which
// the caller keeps until the menus are gone. to_utf8 puts a text of the
// file's charset into UTF-8. settings: the Window rows are those of the quote
// shaped for the box.
ShownReply ShownLater(const MarkedFile& file, const Header& header, const ReplyCharset& charset,
                      const std::function<std::string(std::string_view)>& to_utf8,
                      const ReplySettings& settings = {});

}  // namespace parrotly::mail
