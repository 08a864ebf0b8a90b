// SPDX-License-Identifier: MIT
#include "multimail/front_end.h"

#include "console/cp437.h"
#include "console/text_output.h"
#include "driver/run_settings.h"
#include "multimail/reply_menu.h"

namespace parrotly::multimail {

// Adapts MultiMail's reply file to the shared editor step. Parse keeps a view of the file's bytes
// and the parsed reply; Shown and Compose work from these, so Parse has to run first. When the
// charset is unknown, Problem supplies the message and Charset gives none, while the code for the
// menu and the reply goes on with Latin-1.
const editor::FrontEnd::Traits& MultiMailFrontEnd::traits() const {
  static constexpr Traits kTraits{.program = "parrotly-mm",
                                  .editing_variable = "PARROTLY_MM_EDITING",
                                  .save_sign = editor::SaveSign::kSecondLater,
                                  .tells_not_regular = true,
                                  .shows_told = true,
                                  .exits_as_editor = false,
                                  .parses_start = false};
  return kTraits;
}

std::optional<std::string> MultiMailFrontEnd::Problem(const std::string& path) const {
  if (charset_) return std::nullopt;
  return "unknown charset \"" + named_ + "\" (CP437 or Latin-1); " + path + " is opened as it is";
}

std::optional<editor::CharsetPolicy> MultiMailFrontEnd::Charset() const {
  if (!charset_) return std::nullopt;
  return editor::CharsetPolicy{.file = std::string(IconvName(*charset_)),
                               .file_shown = std::string(CharsetName(*charset_)),
                               .editor = locale_};
}

editor::Parsed MultiMailFrontEnd::Parse(std::string_view bytes) {
  // Only a view is stored, and the parsed quote points into the same buffer, so the bytes must
  // stay alive and unchanged until Compose is done.
  bytes_ = bytes;
  parse_ = ParseMarkedReply(bytes);
  return editor::ParsedOf(parse_);
}

TextTarget MultiMailFrontEnd::ReplyTarget() {
  // An unset charset_ compares unequal to kCp437 and so gets Latin-1, matching the value_or in the
  // other methods.
  return charset_ == MailCharset::kCp437 ? Cp437Target() : Latin1Target();
}

ShownReply MultiMailFrontEnd::Shown(const ReplySettings& /*in_reply*/) {
  return ShownOnScreen(parse_.reply, charset_.value_or(MailCharset::kLatin1));
}

ReplySettings MultiMailFrontEnd::SettingsOnScreen(const ReplySettings& in_reply) {
  const MailCharset charset = charset_.value_or(MailCharset::kLatin1);
  return WithStyleTexts(
      in_reply, [&](std::string_view text) { return ScreenText(charset, text); },
      TextCharset::kCp437);
}

void MultiMailFrontEnd::Compose(std::optional<ReplyStyle> style, const ReplySettings& in_reply,
                                const editor::BytePut& put) {
  // Without a style the bytes go out untouched, marker header and line ends included.
  if (!style) {
    put(bytes_);
    return;
  }
  const ReplyCharset charset = ReplyCharsetOf(charset_.value_or(MailCharset::kLatin1));
  LineSink sink(put, charset.utf8);
  WriteReplyFile(sink, *style, parse_.reply, charset, in_reply);
}

std::string MultiMailFrontEnd::WithoutMenu(const std::string& path) const {
  return path + " is opened as it is";
}

void MultiMailFrontEnd::ShowTold(Display& display, Keyboard& keyboard,
                                 const std::vector<std::string>& told) const {
  // Standard error has the lines in the locale's charset; the screen is code
  // page 437.
  std::vector<std::string> shown;
  shown.reserve(told.size());
  for (const std::string& line : told) {
    // The comparison is exact: a locale charset other than these two spellings leaves the line's
    // bytes as they are.
    if (locale_ == "UTF-8") {
      shown.push_back(Cp437FromUtf8(line));
    } else {
      shown.push_back(locale_ == "ISO-8859-1" ? ScreenText(MailCharset::kLatin1, line) : line);
    }
  }
  // The qualifier is needed: inside the class the member of the same name hides the free function.
  multimail::ShowTold(display, keyboard, shown);
}

}  // namespace parrotly::multimail
