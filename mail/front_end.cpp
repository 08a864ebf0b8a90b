// SPDX-License-Identifier: MIT
#include "mail/front_end.h"

#include "driver/run_settings.h"
#include "mail/compose.h"
#include "mail/reply_menu.h"

namespace parrotly::mail {

// Connects a mail reply file to the shared editor step. Parse, or a ParseStart that succeeds,
// fills parse_, and Shown and Compose then work from it, with codeset_ converting between the
// locale's charset and the screen. The quote in parse_ is a view, so the parsed bytes must stay
// alive until both are done.
const editor::FrontEnd::Traits& MailFrontEnd::traits() const {
  static constexpr Traits kTraits{.program = "parrotly-mail",
                                  .editing_variable = "PARROTLY_MAIL_EDITING",
                                  .save_sign = editor::SaveSign::kTimeChanged,
                                  .tells_not_regular = false,
                                  .shows_told = false,
                                  .exits_as_editor = true,
                                  .parses_start = true};
  return kTraits;
}

editor::Parsed MailFrontEnd::Parse(std::string_view bytes) {
  parse_ = ParseReplyFile(bytes);
  return editor::ParsedOf(parse_);
}

bool MailFrontEnd::ParseStart(std::string_view start) {
  std::optional<ReplyParse> parse =
      ParseReplyStart(start, static_cast<std::size_t>(kMaxMessageLines));
  // An undecided start leaves parse_ untouched; the whole file has to go through Parse instead.
  if (!parse) return false;
  parse_ = std::move(*parse);
  return true;
}

// The result's quote_later refers to parse_.file and codeset_, so this object must outlive it, and
// a new parse before the first preview would change what that shows.
ShownReply MailFrontEnd::Shown(const ReplySettings& in_reply) {
  return ShownLater(
      parse_.file, parse_.header, codeset_.charset(),
      [&](std::string_view s) { return codeset_.ToUtf8(s); }, in_reply);
}

ReplySettings MailFrontEnd::SettingsOnScreen(const ReplySettings& in_reply) {
  return WithStyleTexts(
      in_reply, [&](std::string_view s) { return ScreenText(codeset_.ToUtf8(s)); },
      TextCharset::kCp437);
}

void MailFrontEnd::Compose(std::optional<ReplyStyle> style, const ReplySettings& in_reply,
                           const editor::BytePut& put) {
  // The sink takes the file's own line end, so new header lines end like the quoted ones.
  LineSink sink(put, codeset_.charset().utf8, parse_.file.line_end);
  WriteReplyFile(sink, style, parse_.file, parse_.header, codeset_.charset(), in_reply);
}

std::string MailFrontEnd::WithoutMenu(const std::string& /*path*/) const {
  return "the attribution is the ordinary one";
}

}  // namespace parrotly::mail
