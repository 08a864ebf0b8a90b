// SPDX-License-Identifier: MIT
// The MultiMail front end over arbitrary reply files: the marker header
// parser, the reply made in each style, the .mmailrc scan and the charset
// round trip. Input: one byte (bits 0-1: the style, bit 2: ASCII box), then
// the file.

#include <cstdint>
#include <string>

#include "console/text_lines.h"
#include "fuzz/fuzz_support.h"
#include "multimail/charset.h"
#include "multimail/marker_header.h"
#include "multimail/reply_menu.h"

using parrotly::QuoteStyle;
using parrotly::fuzzing::Check;
namespace mm = parrotly::multimail;

namespace {

// The lines a style puts before the quoted ones (Window: after them too).
std::size_t FramingLines(QuoteStyle style) {
  switch (style) {
    case QuoteStyle::kSimple:
      return 2;
    case QuoteStyle::kFunny:
      return 7;
    case QuoteStyle::kWindow:
      return 5;
    case QuoteStyle::kNone:
      break;
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto style = static_cast<QuoteStyle>(1 + (data[0] & 3));
  const bool box_characters = (data[0] & 4) == 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  (void)mm::MmailrcCharset(bytes);
  for (const mm::MailCharset charset : {mm::MailCharset::kLatin1, mm::MailCharset::kCp437}) {
    Check(mm::ScreenText(charset, bytes).size() == bytes.size(), "the screen text changed length");
    const auto there = mm::Convert(mm::IconvName(charset), "UTF-8", bytes, false);
    Check(there.status == mm::Conversion::Status::kDone, "a byte had no UTF-8 form");
    const auto back = mm::Convert("UTF-8", mm::IconvName(charset), there.text, true);
    Check(back.status == mm::Conversion::Status::kDone && back.text == bytes && back.replaced == 0,
          "the round trip through UTF-8 changed the text");
  }

  const mm::MarkerParse parse = mm::ParseMarkedReply(bytes);
  if (parse.status == mm::MarkerParse::Status::kMalformed) {
    Check(!parse.problem.empty(), "a malformed marker without a reason");
  }
  if (parse.status != mm::MarkerParse::Status::kMarked) return 0;

  const std::string reply = mm::ComposeReply(
      style, parse.reply,
      mm::ReplyCharsetOf(box_characters ? mm::MailCharset::kCp437 : mm::MailCharset::kLatin1));
  const auto lines = parrotly::SplitLines(reply);
  const auto quoted = parrotly::SplitLines(parse.reply.quote);
  Check(reply.empty() || reply.back() == '\n', "the reply does not end in a line end");
  Check(lines.size() == FramingLines(style) + quoted.size(), "the reply lost or gained a line");
  // Lines past the 200th follow byte for byte, each with a LF after it (read
  // back, a CR that ends the file's last line would pass for a line end).
  std::string kept;
  for (std::size_t i = parrotly::kMaxMessageLines; i < quoted.size(); ++i) {
    kept += quoted[i] + "\n";
  }
  Check(reply.ends_with(kept), "a line past the 200th was changed");
  return 0;
}
