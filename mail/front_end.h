// SPDX-License-Identifier: MIT
#pragma once

// parrotly-mail's side of the editor step: the reply file of NeoMutt, Mutt,
// alpine, aerc, slrn or tin read as headers, marker and quote, shown and
// composed in the locale's charset; the reader sees a save by any change of
// the file's time.

#include <optional>
#include <string>
#include <string_view>

#include "editor/charset_conversion.h"
#include "editor/editor_step.h"
#include "mail/reply_file.h"

namespace parrotly::mail {

class MailFrontEnd : public editor::FrontEnd {
 public:
  // codeset: the locale's, as iconv names it; the reply is written in it.
  explicit MailFrontEnd(std::string codeset) : codeset_(std::move(codeset)) {}

  const Traits& traits() const override;
  editor::Parsed Parse(std::string_view bytes) override;
  // The screen's names and first quoted lines.
  bool ParseStart(std::string_view start) override;
  TextTarget ReplyTarget() override { return codeset_.Target(); }
  ShownReply Shown(const ReplySettings& in_reply) override;
  ReplySettings SettingsOnScreen(const ReplySettings& in_reply) override;
  // No style: the ordinary attribution above the quote as it was.
  void Compose(std::optional<ReplyStyle> style, const ReplySettings& in_reply,
               const editor::BytePut& put) override;
  std::string WithoutMenu(const std::string& path) const override;

 private:
  editor::ReplyCodeset codeset_;
  ReplyParse parse_;
};

}  // namespace parrotly::mail
