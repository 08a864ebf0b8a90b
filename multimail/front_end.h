// SPDX-License-Identifier: MIT
#pragma once

// parrotly-mm's side of the editor step: MultiMail's reply file read as the
// marker header and the quote, in MultiMail's charset (CP437 or Latin-1),
// which the editor gets in the locale's; MultiMail sees a save by the file's
// time moved on in whole seconds, and repaints over standard error, so what
// was told waits on parrotly-mm's own screen.

#include <optional>
#include <string>
#include <string_view>

#include "editor/editor_step.h"
#include "multimail/charset.h"
#include "multimail/marker_header.h"

namespace parrotly::multimail {

class MultiMailFrontEnd : public editor::FrontEnd {
 public:
  // charset: MultiMail's; none when the name given (named) is none it knows.
  // locale: the locale's charset, as iconv names it.
  MultiMailFrontEnd(std::optional<MailCharset> charset, std::string named, std::string locale)
      : charset_(charset), named_(std::move(named)), locale_(std::move(locale)) {}

  const Traits& traits() const override;
  std::optional<std::string> Problem(const std::string& path) const override;
  std::optional<editor::CharsetPolicy> Charset() const override;
  editor::Parsed Parse(std::string_view bytes) override;
  TextTarget ReplyTarget() override;
  ShownReply Shown(const ReplySettings& in_reply) override;
  ReplySettings SettingsOnScreen(const ReplySettings& in_reply) override;
  // No style: the file as MultiMail wrote it.
  void Compose(std::optional<ReplyStyle> style, const ReplySettings& in_reply,
               const editor::BytePut& put) override;
  std::string WithoutMenu(const std::string& path) const override;
  void ShowTold(Display& display, Keyboard& keyboard,
                const std::vector<std::string>& told) const override;

 private:
  std::optional<MailCharset> charset_;
  std::string named_;
  std::string locale_;
  std::string_view bytes_;  // the file's, which the step keeps
  MarkerParse parse_;
};

}  // namespace parrotly::multimail
